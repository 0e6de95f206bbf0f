#pragma once
// What a cell's value becomes: the spreadsheet markup of the cell (x:num, x:bool, x:str,
// mso-number-format) decides first; without it, a text becomes a number only when nothing of it
// is lost.

#include "spreadsheet/html/excel_markup.h"
#include "spreadsheet/html/grid.h"
#include "spreadsheet/html/style_resolver.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/text_hash.h"

namespace spreadsheet {

// The number formats of mso-number-format values, each value read once: a table's cells share
// a few, and reading one (escapes, named formats) cost more than the rest of a cell's rule. It
// keeps at most kMaxKept values; any others are read each time.
class NumberFormatMemo
{
public:
    static constexpr size_t kMaxKept = 1024;
    QString operator()(const QString &written, MsoEscapes escapes);

private:
    TextMap<QString> m_read[2]; // by escapes
};

// The rule a cell's markup sets; `tableIsText` when its table carries x:str. With a `memo`, the
// cell's number format is read through it.
ValueRule valueRuleOf(const ElementStyle &cell, bool tableIsText, NumberFormatMemo *memo = nullptr);

// The cell holding `item` under `rule`, with `format` and the item's look.
Cell cellFor(const TextItem &item, CellFormat format, const ValueRule &rule);

} // namespace spreadsheet
