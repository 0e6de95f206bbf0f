/*
 * Stores a sheet's cells as a vector of rows, each row only as long as its last written cell,
 * along with merged areas and hyperlinks keyed by position, and caches the used area. Writing used
 * cells grows storage and widens the cached bounds through extendBounds. Emptying a used cell, a
 * true result from the merge list, or restore only marks the cache stale, and the next usedArea
 * call rescans every stored cell and merge. Writing an empty cell never grows storage.
 */
#include "spreadsheet/model/sheet_model.h"

#include "spreadsheet/model/block.h"

#include <algorithm>

namespace spreadsheet {

namespace {
// Shared result for reads outside stored cells, so cell() can return a reference without storing
// anything.
const Cell kEmptyCell;
}

SheetModel::SheetModel(QString name, SheetKind kind) : m_name(std::move(name)), m_kind(kind) {}

const Cell &SheetModel::cell(std::int32_t row, std::int32_t column) const
{
    // Negative indices and places past the stored rows or past a row's end all read as empty.
    if (row < 0 || size_t(row) >= m_rows.size())
        return kEmptyCell;
    const auto &r = m_rows[size_t(row)];
    return column >= 0 && size_t(column) < r.size() ? r[size_t(column)] : kEmptyCell;
}

void SheetModel::setCell(std::int32_t row, std::int32_t column, Cell cell)
{
    const bool used = cell.isUsed();
    // An unused cell never grows storage, because past the stored area there is nothing to erase.
    if (!used) {
        if (size_t(row) >= m_rows.size() || size_t(column) >= m_rows[size_t(row)].size())
            return;
        Cell &old = m_rows[size_t(row)][size_t(column)];
        // Erasing a used cell may shrink the used area, which extendBounds cannot do, so the cache
        // is marked stale.
        if (old.isUsed())
            m_boundsValid = false;
        old = std::move(cell);
        return;
    }
    auto &r = storedRowMade(row);
    if (size_t(column) >= r.size())
        r.resize(size_t(column) + 1);
    r[size_t(column)] = std::move(cell);
    extendBounds({row, column, row, column});
}

std::vector<Cell> &SheetModel::storedRowMade(std::int32_t row)
{
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    return m_rows[size_t(row)];
}

void SheetModel::setUsedCells(std::int32_t row, std::int32_t column, std::span<const Cell> cells)
{
    // Leading and trailing unused cells are trimmed. For cells [empty, X, empty, Y, empty] at
    // column 10, first is 1 and end is 4, the row reaches column 13, columns 11 and 13 are
    // written, and the bounds widen over columns 11 to 13.
    std::size_t first = 0;
    while (first < cells.size() && !cells[first].isUsed())
        ++first;
    std::size_t end = cells.size();
    while (end > first && !cells[end - 1].isUsed())
        --end;
    // Nothing used: the row is not even made.
    if (first == end)
        return;
    auto &r = storedRowMade(row);
    if (r.size() < size_t(column) + end)
        r.resize(size_t(column) + end);
    // Unused places in between keep their content, so no used cell is emptied and the bounds only
    // ever widen here.
    for (std::size_t c = first; c < end; ++c) {
        if (cells[c].isUsed())
            r[size_t(column) + c] = cells[c];
    }
    extendBounds({row, column + std::int32_t(first), row, column + std::int32_t(end) - 1});
}

void SheetModel::reserveRow(std::int32_t row, std::int32_t columns)
{
    // Negative counts reserve nothing, and counts past the sheet's width are capped.
    storedRowMade(row).reserve(size_t(std::clamp(columns, 0, kMaxColumns)));
}

void SheetModel::restore(std::vector<std::vector<Cell>> rows, std::vector<CellRect> merges)
{
    m_rows = std::move(rows);
    m_merges.assign(std::move(merges));
    // The next usedArea rebuilds the bounds; hyperlinks and the other settings keep their values.
    m_boundsValid = false;
}

void SheetModel::clear(const CellRect &area)
{
    // Only stored rows and, within each, stored columns are visited; rows keep their length after
    // clearing.
    const std::int32_t lastRow = std::min(area.bottom, storedRowCount() - 1);
    for (std::int32_t row = area.top; row <= lastRow; ++row) {
        auto &r = m_rows[size_t(row)];
        const std::int32_t lastColumn = std::min(area.right, std::int32_t(r.size()) - 1);
        for (std::int32_t column = area.left; column <= lastColumn; ++column) {
            if (r[size_t(column)].isUsed())
                m_boundsValid = false;
            r[size_t(column)] = Cell();
        }
    }
    // A true result from drop marks the cache stale, as an erased used cell does.
    if (m_merges.drop(area))
        m_boundsValid = false;
    // Links are ordered by row, then column. The search starts at the top row's first link, stops
    // past the bottom row, and erases only links inside the area's columns.
    for (auto it = m_links.lower_bound({area.top, 0}); it != m_links.end() && it->first.first <= area.bottom;) {
        if (area.contains(it->first.first, it->first.second))
            it = m_links.erase(it);
        else
            ++it;
    }
}

void SheetModel::addMerge(const CellRect &area)
{
    // A one-cell area is no merge and is ignored.
    if (area.rowCount() == 1 && area.columnCount() == 1)
        return;
    // A true result from add marks the cache stale, and the extendBounds that follows then does
    // nothing.
    if (m_merges.add(area))
        m_boundsValid = false;
    extendBounds(area);
}

std::vector<CellRect> SheetModel::mergesMeeting(const CellRect &area) const
{
    std::vector<CellRect> met;
    for (const std::uint32_t i : m_merges.meeting(area))
        met.push_back(m_merges.list()[i]);
    return met;
}

void SheetModel::setHyperlink(std::int32_t row, std::int32_t column, const QString &target)
{
    // An empty target removes the link.
    if (target.isEmpty())
        m_links.erase({row, column});
    else
        m_links[{row, column}] = target;
}

QString SheetModel::hyperlink(std::int32_t row, std::int32_t column) const
{
    auto it = m_links.find({row, column});
    return it == m_links.end() ? QString() : it->second;
}

void SheetModel::extendBounds(const CellRect &area) const
{
    // While stale, widening is pointless: usedArea rebuilds the bounds from scratch.
    if (!m_boundsValid)
        return;
    if (!m_bounds) {
        m_bounds = area;
        return;
    }
    // Union of both rectangles: bounds with top 2, left 3, bottom 5 and right 4, plus a cell at
    // row 0, column 6, give top 0, left 3, bottom 5, right 6.
    m_bounds->top = std::min(m_bounds->top, area.top);
    m_bounds->left = std::min(m_bounds->left, area.left);
    m_bounds->bottom = std::max(m_bounds->bottom, area.bottom);
    m_bounds->right = std::max(m_bounds->right, area.right);
}

std::optional<CellRect> SheetModel::usedArea() const
{
    if (m_boundsValid)
        return m_bounds;
    m_bounds.reset();
    // Marked valid before the scan so the extendBounds calls below take effect; with no used cell
    // and no merge the result stays empty.
    m_boundsValid = true;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const auto &r = m_rows[row];
        for (size_t column = 0; column < r.size(); ++column) {
            if (r[column].isUsed())
                extendBounds({std::int32_t(row), std::int32_t(column), std::int32_t(row), std::int32_t(column)});
        }
    }
    for (const auto &m : m_merges.list())
        extendBounds(m);
    return m_bounds;
}

void SheetModel::setOrigin(const BlockOrigin &origin)
{
    // Kept for sourceLabel, which names the file, and also the sheet when the file held more than
    // one.
    m_originFile = origin.file;
    m_originSheet = origin.sheet;
    m_originSheets = origin.sheetsInFile;
}

} // namespace spreadsheet
