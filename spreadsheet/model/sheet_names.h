#pragma once
// The rules real spreadsheet files set for sheet names.

#include <QString>

namespace spreadsheet {

constexpr int kMaxSheetNameLength = 31;

// `name` as names are compared: letter case folded fully ("Straße" and "STRASSE" are one name).
QString foldedSheetName(const QString &name);

// Whether `a` and `b` are one name as names are compared.
bool sameSheetName(const QString &a, const QString &b);

// Why `name` cannot name a sheet, or an empty text when it can. Uniqueness is the workbook's
// concern and is not checked here.
QString sheetNameProblem(const QString &name);

// A valid sheet name made from `wanted` (a file's base name, say): forbidden characters dropped,
// apostrophes at either end removed, cut to 31 characters; `fallback` when nothing is left.
QString sheetNameFrom(const QString &wanted, const QString &fallback);

} // namespace spreadsheet
