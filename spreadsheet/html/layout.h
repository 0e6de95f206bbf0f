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

    // A table whose cells hold text alone, placed as its cells are made: each logical row and
    // column is one row and column of the sheet, so no grid need keep the cells. `begin` comes
    // first, then the cells; `end` takes the table's grid, without cells, for its column widths
    // and hidden lines. The cells and sheet are the same as addTable() makes of the whole grid.
    void beginFlatTable(const std::optional<TextItem> &caption, std::int64_t rows);
    void addFlatCell(const GridCell &cell);
    void endFlatTable(Grid &grid);

    // The next row: where the next text or table goes.
    std::int32_t nextRow() const { return m_nextRow; }
    // Hides every row from `first` to the last one placed (what a hidden block held).
    void hideRowsFrom(std::int32_t first);

private:
    void place(const Grid &grid, std::int64_t top, std::int64_t left);
    // A cell holding text alone, its area from (r0, c0) to (r1, c1) merged.
    void placeText(const GridCell &cell, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1);
    // Column widths and hidden lines of a table placed at the next row, which then moves below it.
    void finishTable(const Grid &grid);
    // Hides the sheet rows of the grid's hidden rows (its caption too when the whole table is
    // hidden), the grid placed from `top`; the row `keepShown` stays shown.
    void hideRows(const Grid &grid, std::int64_t top, std::int64_t keepShown);
    void writeItem(const TextItem &item, const CellFormat &format, const ValueRule &rule, std::int64_t row,
                   std::int64_t column);

    SheetModel &m_sheet;
    std::int32_t m_nextRow = 0;
    std::int32_t m_flatTop = 0; // the first row of the cells of the flat table being placed
    std::int32_t m_flatColumns = 0; // the columns its rows have taken so far
    std::int32_t m_reservedRow = -1; // the last row given its room at once
};

// Hands the cells of a table holding text alone to a layout as they are made.
class FlatTablePlacer final : public GridCellSink
{
public:
    explicit FlatTablePlacer(SheetLayout &layout) : m_layout(layout) {}
    void begin(const std::optional<TextItem> &caption, std::int64_t rows) override
    {
        m_layout.beginFlatTable(caption, rows);
    }
    void add(GridCell &&cell) override { m_layout.addFlatCell(cell); }

private:
    SheetLayout &m_layout;
};

} // namespace spreadsheet
