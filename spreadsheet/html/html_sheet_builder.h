#pragma once
// Lays the parsed tree of one HTML document out on a sheet, as a browser shows it: text outside
// tables one row per line, tables one row per <tr> with spans as merged areas, a table inside a
// cell laid out within that cell's area, everything in document order, with the formats and the
// spreadsheet markup the document carries. Throws OpenFailure when the document does not fit on
// a sheet.

#include "spreadsheet/html/table_choice.h"
#include "spreadsheet/model/sheet_model.h"

#include <cstdint>

namespace spreadsheet::html {
struct Node;
}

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
    int tablesFlattened = 0; // set by the opener: tables the nesting guard made text
    std::int64_t blanksLeftUnformatted = 0; // overflow blanks past the bound (TableTally)
    std::int64_t hiddenCellsShown = 0;      // cells the page's styles hide, in columns that show
};

BuiltSheet buildSheetFromHtml(const html::Node *root, SheetModel &sheet, const QString &linkedSheets = QString(),
                              const TableChoice &choice = TableChoice());

} // namespace spreadsheet
