#pragma once
// A1-style cell references ("A1", "$B$7", "A1:C5").

#include "spreadsheet/model/cell.h"

#include <QString>

#include <optional>
#include <string>

namespace spreadsheet {

// The area `reference` names, or nothing when it is not a reference inside the sheet's limits.
std::optional<CellRect> parseA1(const QString &reference);

// A reference a user types to go somewhere: "B12", "A1:C3", "Sheet2!A1", "'Q1 Sales'!B2:D9".
struct SheetReference
{
    QString sheet; // empty: the sheet shown
    CellRect area;
};
// Nothing when `text` is no such reference (a quoted sheet name doubles its quotes).
std::optional<SheetReference> parseSheetReference(const QString &text);

// "A", "Z", "AA", ... for a 0-based column.
QString columnLetters(std::int32_t column);
// The same letters appended to `out`.
void appendColumnLetters(std::string &out, std::int32_t column);
// The same into room for three letters; returns the end of what it wrote.
char *writeColumnLetters(char *at, std::int32_t column);

} // namespace spreadsheet
