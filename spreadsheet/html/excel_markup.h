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
    QString numberValue;  // x:num's value; empty: the cell's text is the number
    bool booleanValue = false;
    QString numberFormat; // from mso-number-format; empty when none
};

// The number format an mso-number-format value stands for: quotes dropped, escapes resolved,
// Excel's named formats spelled out. "@" means text.
QString numberFormatFromMso(QStringView value);

// A number as spreadsheets show it in a cell marked as a number: grouping commas and spaces
// ignored, a trailing percent sign standing for hundredths.
std::optional<double> parseLooseNumber(QStringView text);

// A number in the form spreadsheets write into x:num: "-1234.5", "1.5E-3", no grouping, the
// period as decimal separator. Nothing for anything else ("1,5", "12%", "abc").
std::optional<double> parseInvariantNumber(QStringView text);

} // namespace spreadsheet
