#include "spreadsheet/model/block.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

TEST(BlockTest, CopyClipsMergesAndLinksToTheArea)
{
    SheetModel sheet("S");
    sheet.setCell(0, 0, Cell::ofText("a"));
    sheet.setCell(3, 3, Cell::ofText("d"));
    sheet.addMerge({0, 0, 2, 1});
    sheet.setHyperlink(3, 3, "https://example.org/");
    sheet.setHyperlink(0, 0, "https://outside.example/");
    sheet.setColumnWidth(1, 120);

    const Block block = copyBlock(sheet, {1, 1, 3, 3});
    EXPECT_EQ(block.rowCount, 3);
    EXPECT_EQ(block.columnCount, 3);
    ASSERT_EQ(block.merges.size(), 1u);
    EXPECT_EQ(block.merges[0], (CellRect{0, 0, 1, 0}));
    ASSERT_EQ(block.hyperlinks.size(), 1u);
    EXPECT_EQ(block.hyperlinks[0].first, SheetModel::Position(2, 2));
    EXPECT_EQ(block.columnWidths.at(0), 120);

    SheetModel target("T");
    target.setCell(5, 5, Cell::ofText("old"));
    pasteBlock(target, block, 4, 4);
    EXPECT_EQ(target.cell(5, 5), Cell());
    EXPECT_EQ(target.cell(6, 6), Cell::ofText("d"));
    EXPECT_EQ(target.hyperlink(6, 6), "https://example.org/");
    EXPECT_EQ(target.usedArea(), (CellRect{4, 4, 6, 6}));
}

// A pasted row puts its used cells where they belong and leaves the places of its unused ones
// (cleared before) as they are; each row is grown once, to its last used cell.
TEST(BlockTest, PastedRowsPutTheirUsedCellsAndGrowToTheLastOfThem)
{
    SheetModel source("S");
    source.setCell(0, 1, Cell::ofText("b"));
    source.setCell(0, 3, Cell::ofNumber(4));
    source.setCell(2, 0, Cell::ofText("first"));
    Cell formattedEmpty;
    formattedEmpty.format = 7; // an empty cell with a format of its own is used
    source.setCell(2, 4, formattedEmpty);
    const Block block = copyBlock(source, {0, 0, 3, 5});

    SheetModel target("T");
    target.setCell(10, 0, Cell::ofText("left of the paste"));
    target.setCell(11, 3, Cell::ofText("under the paste"));
    pasteBlock(target, block, 10, 2);
    EXPECT_EQ(target.cell(10, 0), Cell::ofText("left of the paste"));
    EXPECT_EQ(target.cell(10, 3), Cell::ofText("b"));
    EXPECT_EQ(target.cell(10, 5), Cell::ofNumber(4));
    EXPECT_EQ(target.cell(11, 3), Cell()); // cleared by the paste, its row in the block empty
    EXPECT_EQ(target.cell(12, 2), Cell::ofText("first"));
    EXPECT_EQ(target.cell(12, 6), formattedEmpty);
    EXPECT_EQ(target.storedRow(10).size(), 6u);
    EXPECT_EQ(target.storedRow(12).size(), 7u);
    EXPECT_EQ(target.usedArea(), (CellRect{10, 0, 12, 6}));
}

TEST(BlockTest, UsedAreaShrinksWhenUsedCellsAreErased)
{
    SheetModel sheet("S");
    sheet.setCell(0, 0, Cell::ofText("a"));
    sheet.setCell(9, 4, Cell::ofNumber(1));
    EXPECT_EQ(sheet.usedArea(), (CellRect{0, 0, 9, 4}));
    sheet.clear({9, 4, 9, 4});
    EXPECT_EQ(sheet.usedArea(), (CellRect{0, 0, 0, 0}));
    sheet.clear({0, 0, 0, 0});
    EXPECT_FALSE(sheet.usedArea().has_value());
    CellFormat fill;
    fill.fillColor = 0xFFFF00;
    Cell formatted;
    formatted.format = internFormat(fill);
    sheet.setCell(2, 2, formatted);
    EXPECT_EQ(sheet.usedArea(), (CellRect{2, 2, 2, 2}));
}

TEST(BlockTest, FitsOnlyInsideTheSheetLimits)
{
    Block block;
    block.rowCount = 10;
    block.columnCount = 2;
    EXPECT_TRUE(blockFits(block, kMaxRows - 10, kMaxColumns - 2));
    EXPECT_FALSE(blockFits(block, kMaxRows - 9, 0));
    EXPECT_FALSE(blockFits(block, 0, kMaxColumns - 1));
}

TEST(BlockTest, HiddenLinesTravelWithTheBlockButNeverHideSomethingElse)
{
    SheetModel source("S");
    for (std::int32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 0; c < 3; ++c)
            source.setCell(r, c, Cell::ofNumber(r * 3 + c));
    source.setRowHidden(1, true);
    source.setColumnHidden(2, true);
    source.setRowHidden(7, true); // outside the copied area
    const Block block = copyBlock(source, {0, 0, 2, 2});
    EXPECT_EQ(block.hiddenRows, std::vector<std::int32_t>{1});
    EXPECT_EQ(block.hiddenColumns, std::vector<std::int32_t>{2});

    // Pasted into an empty sheet: the same lines hide.
    SheetModel empty("T");
    pasteBlock(empty, block, 10, 4);
    EXPECT_EQ(empty.hiddenRows().lines(), std::vector<std::int32_t>{11});
    EXPECT_EQ(empty.hiddenColumns().lines(), std::vector<std::int32_t>{6});

    // Pasted beside and below other blocks: row 1 and column 2 hold their cells, so they stay shown;
    // a line the block shows is shown again.
    SheetModel shared("U");
    shared.setCell(1, 5, Cell::ofText("beside"));
    shared.setCell(9, 2, Cell::ofText("below"));
    shared.setRowHidden(0, true);
    pasteBlock(shared, block, 0, 0);
    EXPECT_TRUE(shared.hiddenRows().empty());
    EXPECT_TRUE(shared.hiddenColumns().empty());
}

TEST(BlockTest, HiddenLinesKeepOnlyTheirHiddenOnes)
{
    HiddenLines lines;
    lines.set(kMaxRows - 1, true);
    lines.set(3, true);
    lines.set(3, true);
    EXPECT_EQ(lines.count(), 2);
    lines.set(kMaxRows - 1, false);
    EXPECT_EQ(lines.last(), 3);
    EXPECT_EQ(lines.lines(), std::vector<std::int32_t>{3});
    lines.set(-1, true);
    EXPECT_EQ(lines.count(), 1);
}
