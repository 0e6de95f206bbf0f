#include "spreadsheet/model/block.h"

#include <algorithm>

namespace spreadsheet {

namespace {
constexpr std::int32_t kRowsBetweenProgress = 4096;
}

Block copyBlock(const SheetModel &sheet, const CellRect &area, const RowProgress &progress)
{
    Block block;
    block.rowCount = area.rowCount();
    block.columnCount = area.columnCount();
    const std::int32_t lastStored = std::min(area.bottom, sheet.storedRowCount() - 1);
    if (lastStored >= area.top)
        block.rows.reserve(size_t(lastStored - area.top + 1));
    for (std::int32_t row = area.top; row <= lastStored; ++row) {
        if (progress && (row - area.top) % kRowsBetweenProgress == kRowsBetweenProgress - 1)
            progress();
        const auto &source = sheet.storedRow(row);
        const auto end = std::min<std::int64_t>(area.right + 1, std::int64_t(source.size()));
        auto &target = block.rows.emplace_back();
        if (end > area.left)
            target.assign(source.begin() + area.left, source.begin() + end);
    }
    for (const auto &m : sheet.merges()) {
        if (!m.intersects(area))
            continue;
        CellRect clipped{std::max(m.top, area.top) - area.top, std::max(m.left, area.left) - area.left,
                         std::min(m.bottom, area.bottom) - area.top, std::min(m.right, area.right) - area.left};
        if (clipped.rowCount() > 1 || clipped.columnCount() > 1)
            block.merges.push_back(clipped);
    }
    for (auto it = sheet.hyperlinks().lower_bound({area.top, 0});
         it != sheet.hyperlinks().end() && it->first.first <= area.bottom; ++it) {
        if (area.contains(it->first.first, it->first.second))
            block.hyperlinks.push_back({{it->first.first - area.top, it->first.second - area.left}, it->second});
    }
    for (auto it = sheet.columnWidths().lower_bound(area.left);
         it != sheet.columnWidths().end() && it->first <= area.right; ++it)
        block.columnWidths[it->first - area.left] = it->second;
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
    sheet.clear({row, column, row + block.rowCount - 1, column + block.columnCount - 1});
    for (size_t r = 0; r < block.rows.size(); ++r) {
        if (progress && r % kRowsBetweenProgress == kRowsBetweenProgress - 1)
            progress();
        const auto &cells = block.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].isUsed())
                sheet.setCell(row + std::int32_t(r), column + std::int32_t(c), cells[c]);
        }
    }
    for (const auto &m : block.merges)
        sheet.addMerge({m.top + row, m.left + column, m.bottom + row, m.right + column});
    for (const auto &[position, target] : block.hyperlinks)
        sheet.setHyperlink(position.first + row, position.second + column, target);
    for (const auto &[c, width] : block.columnWidths)
        sheet.setColumnWidth(c + column, width);
}

} // namespace spreadsheet
