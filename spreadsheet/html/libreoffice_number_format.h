#pragma once
// The number formats an office suite's HTML export writes into the sdnum attribute of a cell
// ("1033;0;0.00%": the cell's language, the format's language, the format code), turned into
// spreadsheet format codes. The codes are written in the format's language: a German page says
// "TT.MM.JJJJ", "#.##0,00 [$€-407]" and "[ROT]", a French one "JJ/MM/AAAA" and "# ##0,00"; English
// ones differ from spreadsheet codes only in a few keywords (NN and AAAA for day names, BOOLEAN).
// What has no counterpart (quarters, weeks of the year, other calendars) is kept as written: the
// workbook's format check then leaves that format out with a warning, and the values stay.

#include <QString>
#include <QStringView>

namespace spreadsheet {

// The format code `sdnum` stands for; empty when it names none ("1033;0", or nothing after the
// languages).
QString numberFormatFromSdnum(QStringView sdnum);

} // namespace spreadsheet
