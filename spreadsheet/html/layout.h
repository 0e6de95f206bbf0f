#pragma once
// Measuring laid-out tables and placing texts and tables on a sheet, top to bottom: a line of
// text outside tables takes one row; a table takes as many rows and columns as its cells need,
// spans become merged areas, and a table inside a cell is placed within that cell's area.
// Throws OpenFailure when what is placed would not fit on a sheet.

#include "spreadsheet/html/grid.h"
#include "spreadsheet/model/sheet_model.h"

namespace spreadsheet {

// Throws the OpenFailure of a document holding more `what` ("rows", "columns") than a sheet.
[[noreturn]] void refuseTooLarge(const char *what);

// Sizes every logical row and column so that each cell's content fits its area, nested grids
// first, and sets the grid's height and width (stopped just past the sheet's limits).
void measure(Grid &grid);

class SheetLayout
{
public:
    explicit SheetLayout(SheetModel &sheet) : m_sheet(sheet) {}

    // A line of text outside tables, in the first column of the next row.
    void addTextRow(const TextItem &item);
    // A table below what is placed so far, measured first; the column widths it gives apply to
    // the sheet's columns.
    void addTable(Grid &grid);

private:
    void place(const Grid &grid, std::int64_t top, std::int64_t left);
    void writeItem(const TextItem &item, const CellFormat &format, const ValueRule &rule, std::int64_t row,
                   std::int64_t column);

    SheetModel &m_sheet;
    std::int32_t m_nextRow = 0;
};

} // namespace spreadsheet
