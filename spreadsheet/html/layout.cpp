/*
 * Lays text rows and table grids onto the sheet from top to bottom, with m_nextRow as the first
 * free row. A grid is measured from the inside out: nested grids first, then each logical row and
 * column is widened until every cell's content fits. place then maps logical rows and columns to
 * sheet rows and columns through prefix sums and merges spanning cells. A table with no table
 * inside it is written cell by cell through beginFlatTable and addFlatCell, and endFlatTable then
 * measures it only so that finishTable can set widths, hide lines and advance m_nextRow past it.
 */
#include "spreadsheet/html/layout.h"

#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/value_rules.h"

#include <QLocale>

#include <algorithm>

namespace spreadsheet {

namespace {

} // namespace

void refuseTooLarge(const char *what)
{
    // QLocale::c() leaves out group separators by default; resetting the options puts them back,
    // so the limits in the message read grouped.
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    throw OpenFailure(OpenFailureKind::DoesNotFit,
                      QStringLiteral("the document holds more %1 than a sheet can (%2 rows, %3 columns)")
                          .arg(QLatin1String(what), grouped.toString(kMaxRows), grouped.toString(kMaxColumns)));
}

namespace {

// Each text takes one sheet row and each grid its own height, stacked; an empty cell still takes
// one row.
std::int64_t itemsHeight(const Items &items)
{
    std::int64_t h = 0;
    for (const Item &item : items)
        h += item.grid ? item.grid->height : 1;
    return std::max<std::int64_t>(h, 1);
}

// Texts are one column wide, so the widest nested grid decides the width, with a floor of one.
std::int64_t itemsWidth(const Items &items)
{
    std::int64_t w = 1;
    for (const Item &item : items) {
        if (item.grid)
            w = std::max(w, item.grid->width);
    }
    return w;
}

// Adds what a span still lacks to the last row or column it spans.
void grow(std::vector<std::int64_t> &sizes, std::int32_t first, std::int32_t span, std::int64_t need)
{
    // Example: sizes [1,1], first 0, span 2, need 5: have is 2, so the last entry grows by 3,
    // giving [1,4]. Growing only the last entry leaves earlier rows at the size single-span cells
    // gave them.
    std::int64_t have = 0;
    for (std::int32_t i = first; i < first + span; ++i)
        have += sizes[size_t(i)];
    if (need > have)
        sizes[size_t(first + span - 1)] += need - have;
}

// The sum of `sizes` after `start`, stopped just past `limit` so that it cannot overflow.
std::int64_t total(const std::vector<std::int64_t> &sizes, std::int64_t start, std::int64_t limit)
{
    // Clamping at limit + 1 keeps the result over the limit, so a later bound check still refuses
    // it. Example: sizes [3,4] from a start of 1 give 8.
    for (const std::int64_t size : sizes)
        start = std::min<std::int64_t>(start + size, limit + 1);
    return start;
}

// Where each logical row or column starts, counted in sheet rows or columns.
std::vector<std::int64_t> starts(const std::vector<std::int64_t> &sizes)
{
    // Example: sizes [1,3] give [0,1,4]; the extra last entry is the end of the final row, which a
    // span reaching the edge looks up.
    std::vector<std::int64_t> start(sizes.size() + 1, 0);
    for (size_t i = 0; i < sizes.size(); ++i)
        start[i + 1] = start[i] + sizes[i];
    return start;
}

} // namespace

// Nesting is bounded when grids are built, so is this recursion.
void measure(Grid &grid)
{
    for (GridCell &cell : grid.cells) {
        for (Item &item : cell.items) {
            if (item.grid)
                measure(*item.grid);
        }
    }
    // Every logical row and column starts one sheet line tall or wide.
    grid.rowHeights.assign(size_t(grid.rows), 1);
    grid.columnWidths.assign(size_t(grid.columns), 1);
    // Cells of one row or column first, then spanning cells.
    for (int pass = 0; pass < 2; ++pass) {
        for (const GridCell &cell : grid.cells) {
            // In pass 0 only single-span cells grow sizes. In pass 1 spanning cells add only what
            // the single-span cells did not already provide.
            if ((pass == 0) == (cell.rowSpan == 1))
                grow(grid.rowHeights, cell.row, cell.rowSpan, itemsHeight(cell.items));
            if ((pass == 0) == (cell.columnSpan == 1))
                grow(grid.columnWidths, cell.column, cell.columnSpan, itemsWidth(cell.items));
        }
    }
    // The caption takes one row above the grid, so it counts toward the height.
    grid.height = total(grid.rowHeights, grid.caption ? 1 : 0, kMaxRows);
    grid.width = total(grid.columnWidths, 0, kMaxColumns);
}

void SheetLayout::addTextRow(const TextItem &item)
{
    // The check comes before the write, so the last row index used is kMaxRows - 1.
    if (m_nextRow >= kMaxRows)
        refuseTooLarge("rows");
    if (!item.text.isEmpty())
        writeItem(item, CellFormat(), ValueRule(), m_nextRow, 0);
    ++m_nextRow;
}

void SheetLayout::addTable(Grid &grid)
{
    measure(grid);
    place(grid, m_nextRow, 0);
    finishTable(grid);
}

void SheetLayout::beginFlatTable(const std::optional<TextItem> &caption, std::int64_t rows)
{
    // The whole table, caption included, is checked before any of its cells are written. m_nextRow
    // does not move here; finishTable moves it by the measured height.
    if (m_nextRow + (caption ? 1 : 0) + rows > kMaxRows)
        refuseTooLarge("rows");
    m_flatTop = m_nextRow;
    m_flatColumns = 0;
    if (caption) {
        writeItem(*caption, CellFormat(), ValueRule(), m_flatTop, 0);
        ++m_flatTop;
    }
}

void SheetLayout::addFlatCell(const GridCell &cell)
{
    const std::int32_t r0 = m_flatTop + cell.row;
    // Rows of a table are about as wide as the rows before them. A cell with text is always
    // written, so a row is only made for cells that fill it.
    if (r0 != m_reservedRow && cell.items.size() == 1) {
        m_sheet.reserveRow(r0, m_flatColumns);
        m_reservedRow = r0;
    }
    // Tracks the right edge of the widest row so far, which sizes the reservation of the rows that
    // follow.
    m_flatColumns = std::max(m_flatColumns, cell.column + cell.columnSpan);
    placeText(cell, r0, cell.column, r0 + cell.rowSpan - 1, cell.column + cell.columnSpan - 1);
}

void SheetLayout::endFlatTable(Grid &grid)
{
    // The cells are already written; measuring here only gives finishTable the row heights, column
    // widths and height.
    measure(grid);
    finishTable(grid);
}

void SheetLayout::finishTable(const Grid &grid)
{
    std::int64_t column = 0;
    for (std::int32_t c = 0; c < grid.columns; ++c) {
        // column counts sheet columns, so a logical column wider than one sheet column gets its
        // pixel width on its first sheet column. An existing width is only ever widened.
        if (grid.columnPixels[size_t(c)] > 0 && column < kMaxColumns) {
            const auto &widths = m_sheet.columnWidths();
            const auto current = widths.find(std::int32_t(column));
            m_sheet.setColumnWidth(std::int32_t(column), std::max(current == widths.end() ? 0.0 : current->second,
                                                                  grid.columnPixels[size_t(c)]));
        }
        if (size_t(c) < grid.hiddenColumns.size() && grid.hiddenColumns[size_t(c)]) {
            // Hidden logical columns hide every sheet column they cover, clipped at kMaxColumns.
            for (std::int64_t k = column; k < std::min<std::int64_t>(column + grid.columnWidths[size_t(c)], kMaxColumns); ++k)
                m_sheet.setColumnHidden(std::int32_t(k), true);
        }
        column += grid.columnWidths[size_t(c)];
    }
    hideRows(grid, m_nextRow, -1);
    m_nextRow = std::int32_t(m_nextRow + grid.height);
}

void SheetLayout::hideRows(const Grid &grid, std::int64_t top, std::int64_t keepShown)
{
    // keepShown is -1 for a table outside tables, which no row index matches, so every hidden row
    // is hidden.
    if (grid.caption && grid.captionHidden && top != keepShown)
        m_sheet.setRowHidden(std::int32_t(top), true);
    std::int64_t row = top + (grid.caption ? 1 : 0);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        if (size_t(r) < grid.hiddenRows.size() && grid.hiddenRows[size_t(r)]) {
            for (std::int64_t k = row; k < row + grid.rowHeights[size_t(r)]; ++k) {
                if (k != keepShown)
                    m_sheet.setRowHidden(std::int32_t(k), true);
            }
        }
        row += grid.rowHeights[size_t(r)];
    }
}

void SheetLayout::hideRowsFrom(std::int32_t first)
{
    for (std::int32_t k = first; k < m_nextRow; ++k)
        m_sheet.setRowHidden(k, true);
}

// Both bounds are checked before anything is written, so a refused grid leaves none of its cells
// behind.
void SheetLayout::place(const Grid &grid, std::int64_t top, std::int64_t left)
{
    if (top + grid.height > kMaxRows)
        refuseTooLarge("rows");
    if (left + grid.width > kMaxColumns)
        refuseTooLarge("columns");
    if (grid.caption) {
        writeItem(*grid.caption, CellFormat(), ValueRule(), top, left);
        ++top;
    }
    const std::vector<std::int64_t> rowStart = starts(grid.rowHeights);
    const std::vector<std::int64_t> columnStart = starts(grid.columnWidths);
    for (const GridCell &cell : grid.cells) {
        // Example: rowHeights [1,3], top 10, a cell at row 1 with span 1: rowStart is [0,1,4], so
        // r0 is 11 and r1 is 13.
        const auto r0 = std::int32_t(top + rowStart[size_t(cell.row)]);
        const auto r1 = std::int32_t(top + rowStart[size_t(cell.row + cell.rowSpan)] - 1);
        const auto c0 = std::int32_t(left + columnStart[size_t(cell.column)]);
        const auto c1 = std::int32_t(left + columnStart[size_t(cell.column + cell.columnSpan)] - 1);
        const bool hasGrid = std::any_of(cell.items.begin(), cell.items.end(), [](const Item &i) { return bool(i.grid); });
        if (!hasGrid) {
            placeText(cell, r0, c0, r1, c1);
            continue;
        }
        // A table inside: texts and tables stacked in the cell's area, each in its own cells.
        std::int64_t y = r0;
        // y starts at the cell's top row and moves down by each item's height, so the items fill
        // the area in document order.
        for (const Item &item : cell.items) {
            if (item.grid) {
                place(*item.grid, y, c0);
                // Rows a page hides in a table inside a cell are hidden on the sheet, but for
                // the cell's first row, which holds its neighbours' values.
                hideRows(*item.grid, y, r0);
                y += item.grid->height;
            } else {
                writeItem(*item.text, cell.box.format(), ValueRule(), y, c0);
                ++y;
            }
        }
    }
}

void SheetLayout::placeText(const GridCell &cell, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1)
{
    // The value in the top-left cell of an area merged as large as the cell.
    const TextItem empty;
    // A cell with no items still gets its format and value rule written at its top-left position.
    const TextItem &item = cell.items.empty() ? empty : *cell.items.front().text;
    writeItem(item, cell.box.format(), cell.valueRule(), r0, c0);
    if (r1 > r0 || c1 > c0)
        m_sheet.addMerge({r0, c0, r1, c1});
}

void SheetLayout::writeItem(const TextItem &item, const CellFormat &format, const ValueRule &rule, std::int64_t row,
                            std::int64_t column)
{
    const Cell cell = cellFor(item, format, rule);
    // A cell is stored only when it is used, but a link is set even when the cell itself holds
    // nothing.
    if (cell.isUsed())
        m_sheet.setCell(std::int32_t(row), std::int32_t(column), cell);
    if (!item.link.isEmpty())
        m_sheet.setHyperlink(std::int32_t(row), std::int32_t(column), item.link);
}

} // namespace spreadsheet
