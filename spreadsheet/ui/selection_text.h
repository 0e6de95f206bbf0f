#pragma once
// What a selection of a sheet puts on the clipboard: tab-separated text (a line per row, each
// cell as shown) and an HTML table that other spreadsheets, mail programs and editors paste with
// its merged areas, its look and its numbers (as values with their number format).

#include "spreadsheet/model/sheet_model.h"

#include <QString>

#include <atomic>

namespace spreadsheet {

struct SelectionText
{
    QString tabSeparated;
    QString html;
};

// The text of `area` of `sheet`; only what lies inside the sheet's used area is read, so
// selecting a whole sheet costs what it holds. `cancel`, when set by another thread, stops the
// work early (the result is then incomplete and to be dropped).
SelectionText selectionText(const SheetModel &sheet, const CellRect &area, const std::atomic<bool> *cancel = nullptr);

} // namespace spreadsheet
