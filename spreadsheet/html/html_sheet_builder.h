#pragma once
// Lays the parsed tree of one HTML document out on a sheet, as a browser shows it: text outside
// tables one row per line, tables one row per <tr> with spans as merged areas, a table inside a
// cell laid out within that cell's area, everything in document order, with the formats and the
// spreadsheet markup the document carries. Throws OpenFailure when the document does not fit on
// a sheet.

#include "spreadsheet/html/table_choice.h"
#include "spreadsheet/model/sheet_model.h"

#include <cstdint>

struct GumboInternalNode;

namespace spreadsheet {

// `linkedSheets`: the text of the style sheets the document links to that may be read (those of a
// web-page set, from inside its folder); their rules come before the document's own. `choice`
// picks the tables placed and whether the text outside them is.
// What the user should hear of how the sheet was built: the rows and columns that the page's
// styles hid and that were kept as hidden lines (none on a page an office suite saved, whose
// hidden lines are the workbook's own).
struct BuiltSheet
{
    std::int64_t rowsKeptHidden = 0;
    std::int64_t columnsKeptHidden = 0;
};

BuiltSheet buildSheetFromHtml(const GumboInternalNode *root, SheetModel &sheet, const QString &linkedSheets = QString(),
                              const TableChoice &choice = TableChoice());

} // namespace spreadsheet
