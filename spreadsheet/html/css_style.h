#pragma once
// The small pieces of CSS: declarations, colours and lengths.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace spreadsheet {

// Property name (lower case) -> value (trimmed, as written).
using Declarations = QHash<QString, QString>;

struct Declaration
{
    QString name; // lower case
    QString value;
    bool important = false;
};

// "color: red; font-weight:bold !important" in the order written, with their importance.
std::vector<Declaration> parseDeclarationList(QStringView text);

// Where the first of `stops` stands at or after `from`, outside quoted strings; -1 when none does.
qsizetype findOutsideQuotes(QStringView text, qsizetype from, QStringView stops);

// A CSS or HTML colour (#rgb, #rrggbb, rgb(r, g, b), or one of the common names) as 0xRRGGBB.
std::optional<std::int32_t> parseColor(QStringView text);

// A length in pixels ("120", "120px", "90pt"); nothing for percentages and other units.
std::optional<double> parsePixels(QStringView text);

} // namespace spreadsheet
