#pragma once
// Numbers written out as a spreadsheet shows them with a currency or accounting format: a currency
// symbol before or after ("$1,630", "1.630,00 €" is not read: only the period as decimal point),
// parentheses or a minus for negatives, accounting padding, and "-" for zero. Read only when
// the number can be stored with a format that shows the same text: the cell's own format when it
// has one and that format agrees with the text (its currency symbol, its parentheses, its dash
// for zero), else a format made from the text itself.

#include "spreadsheet/model/cell_value.h"

#include <QStringView>

#include <optional>

namespace spreadsheet {

// The number `text` shows under `cellFormat` (empty when the cell has none), and the format to
// store it with; nothing when the text is not such a number or would not show the same.
std::optional<ParsedNumber> parseDisplayedNumber(QStringView text, QStringView cellFormat);

} // namespace spreadsheet
