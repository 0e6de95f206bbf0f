#pragma once
// The merged areas of a sheet, in the order they were added, with an index that finds the areas
// meeting a cell or a rectangle without looking at every one: a page of a hundred thousand rows,
// each with a merged cell, made every new area look at all those before it.
//
// Areas never overlap: adding one drops those it meets. The sheet is divided into tiles of 64 ×
// 64 cells and each area is listed in the tiles it touches; an area over more than 64 tiles is
// listed apart and looked at every time (areas do not overlap, so there are few).

#include "spreadsheet/model/cell.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

class MergedAreas
{
public:
    const std::vector<CellRect> &list() const { return m_areas; }

    // Puts back areas that do not overlap, as list() gave them.
    void assign(std::vector<CellRect> areas);
    // Adds `area`, dropping the areas it meets; true when any was dropped.
    bool add(const CellRect &area);
    // Drops the areas meeting `area`; true when any was dropped.
    bool drop(const CellRect &area);
    // The area holding the cell, or null.
    const CellRect *at(std::int32_t row, std::int32_t column) const;
    // The positions in list() of the areas meeting `area`, in order.
    std::vector<std::uint32_t> meeting(const CellRect &area) const;

private:
    void index(std::uint32_t position);
    void rebuild();

    std::vector<CellRect> m_areas;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_tiles; // tile → positions
    std::vector<std::uint32_t> m_large; // positions of areas over more than kMostTiles tiles
};

} // namespace spreadsheet
