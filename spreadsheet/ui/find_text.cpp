/*
 * Searches a workbook for cells whose displayed text contains the requested text. findText picks
 * the sheets in order, wrapping round, and firstIn scans one sheet's stored rows cell by cell
 * forward or backward from a starting place. The current sheet is scanned twice: first after the
 * start, at the end only up to it.
 */
#include "spreadsheet/ui/find_text.h"

#include "spreadsheet/ui/number_display.h"

namespace spreadsheet {

namespace {

bool holds(const Cell &cell, const FindRequest &request)
{
    if (cell.kind == CellKind::Empty)
        return false;
    return displayText(cell).contains(request.text, request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// The cells of `sheet` holding the text, in the order of the search, strictly after `after`
// (row, column) when given: the first one.
std::optional<std::pair<std::int32_t, std::int32_t>> firstIn(const SheetModel &sheet, const FindRequest &request,
                                                             std::optional<std::pair<std::int32_t, std::int32_t>> after)
{
    const std::int32_t rows = sheet.storedRowCount();
    if (request.forward) {
        for (std::int32_t r = after ? after->first : 0; r < rows; ++r) {
            const std::vector<Cell> &cells = sheet.storedRow(r);
            // Only the starting row skips up to and including the start column.
            const std::int32_t start = after && r == after->first ? after->second + 1 : 0;
            for (std::int32_t c = start; c < std::int32_t(cells.size()); ++c) {
                if (holds(cells[size_t(c)], request))
                    return std::make_pair(r, c);
            }
        }
        return std::nullopt;
    }
    // A start row past the stored rows begins at the last one, whose whole row is then scanned;
    // with no rows the loop does not run.
    for (std::int32_t r = after ? std::min(after->first, rows - 1) : rows - 1; r >= 0; --r) {
        const std::vector<Cell> &cells = sheet.storedRow(r);
        const std::int32_t start = after && r == after->first ? after->second - 1 : std::int32_t(cells.size()) - 1;
        // The clamp keeps a start column past the row's end inside it.
        for (std::int32_t c = std::min(start, std::int32_t(cells.size()) - 1); c >= 0; --c) {
            if (holds(cells[size_t(c)], request))
                return std::make_pair(r, c);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CellPlace> findText(const WorkbookModel &book, const FindRequest &request, const CellPlace &from)
{
    const int sheets = book.sheetCount();
    if (request.text.isEmpty() || sheets == 0)
        return std::nullopt;
    const int step = request.forward ? 1 : -1;
    // The rest of the current sheet, the other sheets in turn, then the current sheet up to `from`.
    for (int k = 0; k <= sheets; ++k) {
        // Wraps either way: with 3 sheets, from sheet 0 and step -1, k = 1 gives (-1 % 3 + 3) % 3
        // = 2.
        const int index = ((from.sheet + step * k) % sheets + sheets) % sheets;
        const SheetModel &sheet = *book.sheet(index);
        // Hidden sheets are skipped, the current one included.
        if (sheet.isHidden())
            continue;
        std::optional<std::pair<std::int32_t, std::int32_t>> after;
        if (k == 0)
            after = std::make_pair(from.row, from.column);
        const auto found = firstIn(sheet, request, after);
        if (!found)
            continue;
        const CellPlace place{index, found->first, found->second};
        if (k == sheets) { // back on the first sheet: only up to and including `from`
            // If the first match of the full scan lies beyond `from`, no match is at or before it,
            // so nothing is found.
            const bool beyond = request.forward ? std::make_pair(place.row, place.column) > std::make_pair(from.row, from.column)
                                                : std::make_pair(place.row, place.column) < std::make_pair(from.row, from.column);
            if (beyond)
                return std::nullopt;
        }
        return place;
    }
    return std::nullopt;
}

} // namespace spreadsheet
