#pragma once
// The markup spreadsheets write into the HTML they export: x:num, x:str and x:bool attributes
// and the mso-number-format style property.

#include "spreadsheet/html/css_style.h"

#include <QString>

#include <optional>

namespace spreadsheet {

// What the markup of a cell asks for its value.
struct ValueRule
{
    enum class Kind { Automatic, Text, Number, Boolean };
    Kind kind = Kind::Automatic;
    QString numberValue;  // x:num's or sdval's value; empty: the cell's text is the number
    bool booleanValue = false;
    QString numberFormat; // from mso-number-format or sdnum; empty when none (General)
};

// How a backslash escape in an mso- value is read. Spreadsheets write a character as exactly
// four hex digits and mean "\0022d" as a quotation mark and d; CSS takes up to six digits and
// one white space after them, and would read U+022D there.
enum class MsoEscapes { FourHexDigits, Css };

// The number format an mso-number-format value stands for: quotes dropped, escapes resolved,
// the named formats spelled out. "@" means text.
QString numberFormatFromMso(QStringView value, MsoEscapes escapes);

// A number as the page shows it in a cell marked as a number (a bare x:num): digits grouped in
// threes by commas or spaces with the period for decimals, or, where only that reading leaves the
// groups whole, grouped by periods or spaces with the comma for decimals ("1,23" is 1.23 and
// "1.234,50" is 1234.5, never 123 or 1.2345); a trailing percent sign stands for hundredths.
std::optional<double> parseLooseNumber(QStringView text);

// A number in the form spreadsheets write into x:num: "-1234.5", "1.5E-3", no grouping, the
// period as decimal separator. Nothing for anything else ("1,5", "12%", "abc").
std::optional<double> parseInvariantNumber(QStringView text);

} // namespace spreadsheet
