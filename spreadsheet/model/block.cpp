/*
 * Copies a rectangle of a sheet into a Block and puts one back down, with every position stored
 * relative to the block's top-left cell. copyBlock reads only the stored part of each row, clips
 * merges to the area, and collects the hyperlinks, column widths and hidden lines that fall inside
 * it. pasteBlock clears the target area, writes the cells, shifts the merges, links and widths
 * back out, and then works out again which lines are hidden. Both loops over rows call the
 * progress callback every kRowsBetweenProgress rows.
 */
#include "spreadsheet/model/block.h"

#include <algorithm>

namespace spreadsheet {

namespace {

// The callback fires at row offsets 4095, 8191 and so on, so a block of fewer than 4096 rows never
// calls it.
constexpr std::int32_t kRowsBetweenProgress = 4096;

std::vector<std::int32_t> hiddenWithin(const HiddenLines &lines, std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> within;
    const std::int32_t end = std::min(last, lines.last());
    for (std::int32_t line = first; line <= end; ++line) {
        if (lines.contains(line))
            within.push_back(line - first);
    }
    return within;
}

// Whether `row` holds a used cell left of `left` or right of `right`.
bool rowUsedOutside(const SheetModel &sheet, std::int32_t row, std::int32_t left, std::int32_t right)
{
    // Rows past the stored ones hold no cells at all.
    if (row >= sheet.storedRowCount())
        return false;
    const std::vector<Cell> &cells = sheet.storedRow(row);
    for (std::int32_t c = 0; c < std::int32_t(cells.size()); ++c) {
        // Cells inside [left, right] belong to the pasted block and are skipped.
        if ((c < left || c > right) && cells[size_t(c)].isUsed())
            return true;
    }
    return false;
}

// Which columns hold a used cell above `top` or below `bottom`: one pass over the sheet.
std::vector<bool> columnsUsedOutside(const SheetModel &sheet, std::int32_t top, std::int32_t bottom)
{
    // The vector grows only as far as the last used column it finds, so callers must treat an
    // index past its end as unused.
    std::vector<bool> used;
    for (std::int32_t r = 0; r < sheet.storedRowCount(); ++r) {
        if (r >= top && r <= bottom)
            continue;
        const std::vector<Cell> &cells = sheet.storedRow(r);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].isUsed()) {
                used.resize(std::max(used.size(), c + 1), false);
                used[c] = true;
            }
        }
    }
    return used;
}

} // namespace

Block copyBlock(const SheetModel &sheet, const CellRect &area, const RowProgress &progress)
{
    Block block;
    block.rowCount = area.rowCount();
    block.columnCount = area.columnCount();
    // Rows past the last stored one are not copied, which leaves block.rows shorter than rowCount.
    // When the area lies wholly below the stored rows, no rows are added.
    const std::int32_t lastStored = std::min(area.bottom, sheet.storedRowCount() - 1);
    if (lastStored >= area.top)
        block.rows.reserve(size_t(lastStored - area.top + 1));
    for (std::int32_t row = area.top; row <= lastStored; ++row) {
        if (progress && (row - area.top) % kRowsBetweenProgress == kRowsBetweenProgress - 1)
            progress();
        const auto &source = sheet.storedRow(row);
        // A stored row that ends left of area.left still gets an empty entry, which keeps
        // block.rows[i] lined up with area.top + i.
        const auto end = std::min<std::int64_t>(area.right + 1, std::int64_t(source.size()));
        auto &target = block.rows.emplace_back();
        if (end > area.left)
            target.assign(source.begin() + area.left, source.begin() + end);
    }
    // Merges are clipped and shifted. Merge {0,0,2,1} in area {1,1,3,3} becomes {0,0,1,0}, which
    // spans two rows and is kept; a merge clipped down to one cell is dropped.
    for (const auto &m : sheet.mergesMeeting(area)) {
        CellRect clipped{std::max(m.top, area.top) - area.top, std::max(m.left, area.left) - area.left,
                         std::min(m.bottom, area.bottom) - area.top, std::min(m.right, area.right) - area.left};
        if (clipped.rowCount() > 1 || clipped.columnCount() > 1)
            block.merges.push_back(clipped);
    }
    // Links are ordered by (row, column), so the search starts at the top row's first link and
    // stops past the bottom row; contains() then drops links that fall outside the columns.
    for (auto it = sheet.hyperlinks().lower_bound({area.top, 0});
         it != sheet.hyperlinks().end() && it->first.first <= area.bottom; ++it) {
        if (area.contains(it->first.first, it->first.second))
            block.hyperlinks.push_back({{it->first.first - area.top, it->first.second - area.left}, it->second});
    }
    for (auto it = sheet.columnWidths().lower_bound(area.left);
         it != sheet.columnWidths().end() && it->first <= area.right; ++it)
        block.columnWidths[it->first - area.left] = it->second;
    block.hiddenRows = hiddenWithin(sheet.hiddenRows(), area.top, area.bottom);
    block.hiddenColumns = hiddenWithin(sheet.hiddenColumns(), area.left, area.right);
    return block;
}

bool blockFits(const Block &block, std::int32_t row, std::int32_t column)
{
    return row >= 0 && column >= 0 && block.rowCount > 0 && block.columnCount > 0
        && std::int64_t(row) + block.rowCount <= kMaxRows
        && std::int64_t(column) + block.columnCount <= kMaxColumns;
}

void pasteBlock(SheetModel &sheet, const Block &block, std::int32_t row, std::int32_t column,
                const RowProgress &progress)
{
    // The whole target area is emptied first, so the block's empty cells and its missing rows
    // leave nothing behind.
    sheet.clear({row, column, row + block.rowCount - 1, column + block.columnCount - 1});
    for (size_t r = 0; r < block.rows.size(); ++r) {
        if (progress && r % kRowsBetweenProgress == kRowsBetweenProgress - 1)
            progress();
        sheet.setUsedCells(row + std::int32_t(r), column, block.rows[r]);
    }
    for (const auto &m : block.merges)
        sheet.addMerge({m.top + row, m.left + column, m.bottom + row, m.right + column});
    for (const auto &[position, target] : block.hyperlinks)
        sheet.setHyperlink(position.first + row, position.second + column, target);
    for (const auto &[c, width] : block.columnWidths)
        sheet.setColumnWidth(c + column, width);
    const std::int32_t bottom = row + block.rowCount - 1;
    const std::int32_t right = column + block.columnCount - 1;
    // A block without a file name leaves the sheet's origin as it was.
    if (!block.origin.file.isEmpty())
        sheet.setOrigin(block.origin);
    // Every row of the target area is shown first, but the loop stops at the last hidden row. The
    // block's hidden rows are then hidden again, so a block hiding row 1 pasted at row 10 hides
    // row 11.
    for (std::int32_t r = row; r <= std::min(bottom, sheet.hiddenRows().last()); ++r)
        sheet.setRowHidden(r, false);
    for (std::int32_t r : block.hiddenRows) {
        // This runs after the cells are written, so it sees the target's final contents. A row
        // holding a used cell outside the pasted columns stays shown.
        if (!rowUsedOutside(sheet, r + row, column, right))
            sheet.setRowHidden(r + row, true);
    }
    for (std::int32_t c = column; c <= std::min(right, sheet.hiddenColumns().last()); ++c)
        sheet.setColumnHidden(c, false);
    if (!block.hiddenColumns.empty()) {
        // One pass over the sheet serves every hidden column, with the pasted rows left out.
        const std::vector<bool> usedOutside = columnsUsedOutside(sheet, row, bottom);
        for (std::int32_t c : block.hiddenColumns) {
            const auto at = size_t(c + column);
            // A column beyond the vector's end holds no used cell outside the block.
            if (at >= usedOutside.size() || !usedOutside[at])
                sheet.setColumnHidden(c + column, true);
        }
    }
}

} // namespace spreadsheet
