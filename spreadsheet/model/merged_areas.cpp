/*
 * Indexes merged areas by 64 × 64 tiles, with a separate list for areas too large to index.
 * meeting() and at() look only at the tiles they cover plus that list. drop() removes areas and
 * rebuilds the whole index, because removing areas shifts their positions. add() then indexes only
 * the new area, which goes at the end.
 */
#include "spreadsheet/model/merged_areas.h"

#include <algorithm>

namespace spreadsheet {

namespace {

constexpr int kTileShift = 6;
// An area over more tiles than this is listed apart, not in each tile.
constexpr std::int64_t kMostTiles = 64;
// Beyond this many tiles, a search looks at every area instead of tile by tile.
constexpr std::int64_t kMostTilesSearched = 4096;

// Tile columns take the low 8 bits, which fits 16384 columns / 64 = 256. Cell (130, 70) is tile
// (2, 1), whose key is 2 << 8 | 1 = 513.
std::uint32_t tileKey(std::int32_t tileRow, std::int32_t tileColumn)
{
    return (std::uint32_t(tileRow) << 8) | std::uint32_t(tileColumn); // 16,384 × 256 tiles
}

struct TileSpan
{
    std::int32_t top, left, bottom, right;
    std::int64_t count() const { return std::int64_t(bottom - top + 1) * (right - left + 1); }
};

TileSpan tilesOf(const CellRect &area)
{
    return {area.top >> kTileShift, area.left >> kTileShift, area.bottom >> kTileShift, area.right >> kTileShift};
}

} // namespace

void MergedAreas::index(std::uint32_t position)
{
    const TileSpan tiles = tilesOf(m_areas[position]);
    // Row 500 across columns 0..4000 covers 63 tiles and is listed in each of them. Rows
    // 2000..200000 across all columns cover 3095 × 256 tiles and go to m_large.
    if (tiles.count() > kMostTiles) {
        m_large.push_back(position);
        return;
    }
    for (std::int32_t r = tiles.top; r <= tiles.bottom; ++r) {
        for (std::int32_t c = tiles.left; c <= tiles.right; ++c)
            m_tiles[tileKey(r, c)].push_back(position);
    }
}

void MergedAreas::rebuild()
{
    m_tiles.clear();
    m_large.clear();
    for (std::uint32_t i = 0; i < m_areas.size(); ++i)
        index(i);
}

void MergedAreas::assign(std::vector<CellRect> areas)
{
    m_areas = std::move(areas);
    rebuild();
}

std::vector<std::uint32_t> MergedAreas::meeting(const CellRect &area) const
{
    std::vector<std::uint32_t> found;
    const TileSpan tiles = tilesOf(area);
    // For a search this wide, a single pass over all areas costs less than visiting each tile. The
    // found positions are already in ascending order.
    if (tiles.count() > kMostTilesSearched) {
        for (std::uint32_t i = 0; i < m_areas.size(); ++i) {
            if (m_areas[i].intersects(area))
                found.push_back(i);
        }
        return found;
    }
    // Areas in m_large are never in a tile, so they cannot turn up twice here.
    for (const std::uint32_t i : m_large) {
        if (m_areas[i].intersects(area))
            found.push_back(i);
    }
    for (std::int32_t r = tiles.top; r <= tiles.bottom; ++r) {
        for (std::int32_t c = tiles.left; c <= tiles.right; ++c) {
            const auto tile = m_tiles.find(tileKey(r, c));
            if (tile == m_tiles.end())
                continue;
            for (const std::uint32_t i : tile->second) {
                if (m_areas[i].intersects(area))
                    found.push_back(i);
            }
        }
    }
    // An area over several tiles is met in each of them.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool MergedAreas::drop(const CellRect &area)
{
    const std::vector<std::uint32_t> met = meeting(area);
    if (met.empty())
        return false;
    // Rare (a paste over merged cells): the list closes up and the index is made again.
    for (auto i = met.rbegin(); i != met.rend(); ++i)
        m_areas.erase(m_areas.begin() + std::ptrdiff_t(*i));
    rebuild();
    return true;
}

bool MergedAreas::add(const CellRect &area)
{
    const bool dropped = drop(area);
    m_areas.push_back(area);
    // drop() has already rebuilt the index for the shifted positions, so only the new last area
    // needs indexing.
    index(std::uint32_t(m_areas.size() - 1));
    return dropped;
}

const CellRect *MergedAreas::at(std::int32_t row, std::int32_t column) const
{
    // Areas never overlap, so at most one contains the cell and the first match is the answer.
    for (const std::uint32_t i : m_large) {
        if (m_areas[i].contains(row, column))
            return &m_areas[i];
    }
    // Only the cell's own tile can list an indexed area that contains it.
    const auto tile = m_tiles.find(tileKey(row >> kTileShift, column >> kTileShift));
    if (tile == m_tiles.end())
        return nullptr;
    for (const std::uint32_t i : tile->second) {
        if (m_areas[i].contains(row, column))
            return &m_areas[i];
    }
    return nullptr;
}

} // namespace spreadsheet
