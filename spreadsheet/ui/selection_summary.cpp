/*
 * Counts and sums the numeric cells lying inside any of the given rectangles. It visits only the
 * stored rows between the smallest top and the largest bottom of the rectangles, and only the
 * cells those rows hold.
 */
#include "spreadsheet/ui/selection_summary.h"

#include <algorithm>

namespace spreadsheet {

SelectionSummary summarize(const SheetModel &sheet, const std::vector<CellRect> &areas)
{
    SelectionSummary summary;
    const auto used = sheet.usedArea();
    if (!used)
        return summary;
    std::int32_t top = kMaxRows;
    std::int32_t bottom = -1;
    for (const CellRect &a : areas) {
        top = std::min(top, a.top);
        bottom = std::max(bottom, a.bottom);
    }
    bottom = std::min({bottom, used->bottom, sheet.storedRowCount() - 1});
    for (std::int32_t r = std::max(top, 0); r <= bottom; ++r) {
        const std::vector<Cell> &cells = sheet.storedRow(r);
        for (std::int32_t c = 0; c < std::int32_t(cells.size()); ++c) {
            if (cells[size_t(c)].kind != CellKind::Number)
                continue;
            // Each cell is checked against every area, rather than the areas being added up, so a
            // cell under two overlapping drags counts once.
            const bool selected = std::any_of(areas.begin(), areas.end(), [&](const CellRect &a) { return a.contains(r, c); });
            if (!selected)
                continue;
            ++summary.numbers;
            summary.sum += cells[size_t(c)].number;
        }
    }
    return summary;
}

} // namespace spreadsheet
