#pragma once
// Whether a number format code is one spreadsheet applications read: sections and their count,
// quoted texts, escapes, [colour], [condition], [h] and [$currency] brackets, and letters only
// where they are format codes (dates and times, E+ for exponents, AM/PM, General). Codes from
// pages are often not ("[Blu]0", "0.00;;;;", "foo bar"); a reader would refuse them or read a
// date into them.

#include <QString>

namespace spreadsheet {

// Why `code` is no valid number format code, or an empty text when it is one.
QString numberFormatProblem(const QString &code);

} // namespace spreadsheet
