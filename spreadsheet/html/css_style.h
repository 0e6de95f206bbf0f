#pragma once
// The little CSS that turns HTML into spreadsheet formats: inline style declarations, class rules
// from <style> blocks, and colours.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace spreadsheet {

// Property name (lower case) -> value (trimmed, as written).
using Declarations = QHash<QString, QString>;

// "color: red; font-weight:bold" -> {color: red, font-weight: bold}.
Declarations parseDeclarations(QStringView text);

// The class rules of a style sheet: ".xl65 { ... }" and "td.xl65 { ... }" give declarations for
// class xl65. Other selectors are ignored.
QHash<QString, Declarations> parseClassRules(QStringView styleSheet);

// A CSS or HTML colour (#rgb, #rrggbb, rgb(r, g, b), or one of the common names) as 0xRRGGBB.
std::optional<std::int32_t> parseColor(QStringView text);

// A length in pixels ("120", "120px", "90pt"); nothing for percentages and other units.
std::optional<double> parsePixels(QStringView text);

} // namespace spreadsheet
