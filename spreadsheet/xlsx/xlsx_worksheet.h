#pragma once
// One worksheet of an .xlsx file: its XML written row by row straight from the sheet's cells.

#include "spreadsheet/model/sheet_model.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace spreadsheet {

class XlsxSharedStrings;
class XlsxStyles;
class ZipWriter;

struct WorksheetPart
{
    std::string name;              // "xl/worksheets/sheet1.xml"
    bool active = false;           // the sheet shown when the workbook opens
    std::vector<QString> outside;  // targets of its links, for relationships rId1, rId2, ...
    QStringList problems;          // what could not be kept exactly
};

// Writes `sheet` as `part.name`, its texts into `strings` and its looks into `styles`, and
// fills `part.outside` and `part.problems`.
void writeWorksheet(ZipWriter &zip, const SheetModel &sheet, WorksheetPart &part, XlsxStyles &styles,
                    XlsxSharedStrings &strings);

} // namespace spreadsheet
