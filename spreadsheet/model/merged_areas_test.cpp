/*
 * Tests the tile index of MergedAreas. Chosen areas check tile edges and the size limits. Random
 * adds and drops check every answer against Plain, which looks at every area, and checks that the
 * list keeps its order.
 */
#include "spreadsheet/model/merged_areas.h"

#include <gtest/gtest.h>

#include <random>

using namespace spreadsheet;

namespace {

// What the index must answer, found by looking at every area.
struct Plain
{
    // Plain scans the whole list for every answer, so any disagreement points at the index.
    std::vector<CellRect> areas;
    bool add(const CellRect &area)
    {
        const bool dropped = drop(area);
        areas.push_back(area);
        return dropped;
    }
    bool drop(const CellRect &area)
    {
        return std::erase_if(areas, [&](const CellRect &m) { return m.intersects(area); }) > 0;
    }
    const CellRect *at(std::int32_t row, std::int32_t column) const
    {
        for (const CellRect &m : areas) {
            if (m.contains(row, column))
                return &m;
        }
        return nullptr;
    }
};

CellRect rect(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
{
    return {top, left, bottom, right};
}

TEST(MergedAreasTest, AreasAreFoundInEveryTileTheyTouch)
{
    MergedAreas merged;
    // Rows and columns 60..70 span tiles 0..1 both ways. Cell {64, 64} is in tile (1, 1), so it is
    // found only if the area is listed in every tile it touches.
    const CellRect acrossEdges = rect(60, 60, 70, 70);      // four tiles
    const CellRect tall = rect(0, 5000, 999, 5000);         // sixteen tiles down one column
    // Columns 0..4000 are tiles 0..62: 63 tiles, just under the 64 that would send it to the
    // separate list.
    const CellRect wide = rect(500, 0, 500, 4000);          // sixty-three tiles across
    // Rows 31..3125 across all 256 tile columns, so this area is listed apart rather than per
    // tile.
    const CellRect large = rect(2000, 0, 200000, 16383);    // far more tiles than are indexed
    for (const CellRect &area : {acrossEdges, tall, wide, large})
        EXPECT_FALSE(merged.add(area));
    const std::pair<std::pair<int, int>, const CellRect *> cells[] = {
        {{60, 60}, &acrossEdges}, {{70, 70}, &acrossEdges}, {{64, 64}, &acrossEdges}, {{59, 60}, nullptr},
        {{0, 5000}, &tall},       {{999, 5000}, &tall},     {{1000, 5000}, nullptr},  {{999, 5001}, nullptr},
        {{500, 0}, &wide},        {{500, 4000}, &wide},     {{500, 4001}, nullptr},   {{2000, 16383}, &large},
        {{200000, 0}, &large},    {{200001, 0}, nullptr},
    };
    for (const auto &[cell, expected] : cells) {
        const CellRect *found = merged.at(cell.first, cell.second);
        ASSERT_EQ(found != nullptr, expected != nullptr) << cell.first << "," << cell.second;
        if (expected) {
            EXPECT_EQ(*found, *expected) << cell.first << "," << cell.second;
        }
    }
    // Adding an area drops those it meets and keeps the others in their order.
    EXPECT_TRUE(merged.add(rect(450, 3950, 550, 5100))); // meets the tall and the wide ones
    EXPECT_EQ(merged.list(), (std::vector<CellRect>{acrossEdges, large, rect(450, 3950, 550, 5100)}));
    EXPECT_EQ(merged.at(500, 0), nullptr);
    // The search covers tile rows 0..46 and tile columns 0..1, 94 tiles in all. It finds
    // acrossEdges through its tiles and large, at rows 2000..3000, through the separate list.
    EXPECT_EQ(merged.meeting(rect(0, 0, 3000, 100)), (std::vector<std::uint32_t>{0, 1}));
    // One cell inside the large area drops the whole area, so a second drop there finds nothing.
    EXPECT_TRUE(merged.drop(rect(100000, 5, 100000, 5)));
    EXPECT_EQ(merged.at(100000, 5), nullptr);
    EXPECT_FALSE(merged.drop(rect(100000, 5, 100000, 5)));
}

TEST(MergedAreasTest, AgreesWithLookingAtEveryArea)
{
    // A fixed seed makes each failing step repeat with the same areas.
    std::mt19937 random(5);
    const auto pick = [&](std::int32_t most) { return std::int32_t(random() % std::uint32_t(most)); };
    MergedAreas merged;
    Plain plain;
    for (int step = 0; step < 3000; ++step) {
        const std::int32_t top = pick(3000);
        const std::int32_t left = pick(400);
        // Mostly small areas, a few tall, wide or very large ones.
        const int kind = pick(20);
        // Kind 0 can reach 5000 × 600 cells, often more than 64 tiles, so it exercises the
        // separate list. Kind 2 spans up to 3000 columns.
        const std::int32_t rows = kind == 0 ? 1 + pick(5000) : kind == 1 ? 1 + pick(3) : 1 + pick(4);
        const std::int32_t columns = kind == 2 ? 1 + pick(3000) : kind == 0 ? 1 + pick(600) : 1 + pick(4);
        const CellRect area{top, left, top + rows - 1, left + columns - 1};
        // About one step in ten drops an area instead of adding one.
        if (pick(10) == 0)
            ASSERT_EQ(merged.drop(area), plain.drop(area)) << step;
        else
            ASSERT_EQ(merged.add(area), plain.add(area)) << step;
        ASSERT_EQ(merged.list(), plain.areas) << step;
        for (int probe = 0; probe < 5; ++probe) {
            // Probes reach past row 3000 because kind 0 areas can extend to nearly row 8000.
            const std::int32_t row = pick(9000);
            const std::int32_t column = pick(4000);
            const CellRect *a = merged.at(row, column);
            const CellRect *b = plain.at(row, column);
            ASSERT_EQ(a != nullptr, b != nullptr) << step << " at " << row << "," << column;
            if (a) {
                ASSERT_EQ(*a, *b);
            }
        }
    }
    // Checks that enough areas remain for the probes to have tested the index.
    EXPECT_GT(merged.list().size(), 100u);
}

} // namespace
