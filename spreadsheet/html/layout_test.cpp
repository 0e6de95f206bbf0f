// Measuring and placing grids built by hand: no HTML involved.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/layout.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A cell with a single text item and no table, so layout places it as text alone; spans default to
// one row and one column.
GridCell textCell(std::int32_t row, std::int32_t column, const QString &text, std::int32_t rowSpan = 1,
                  std::int32_t columnSpan = 1)
{
    GridCell cell;
    cell.row = row;
    cell.column = column;
    cell.rowSpan = rowSpan;
    cell.columnSpan = columnSpan;
    // The null second member marks the item as text, not a nested table.
    cell.items.push_back({TextItem{text, RunStyle(), QString()}, nullptr});
    return cell;
}

// A grid of `rows` × `columns` holding `cells` (cells hold tables, so they can only be moved).
template <typename... Cells>
std::unique_ptr<Grid> grid(std::int32_t rows, std::int32_t columns, Cells... cells)
{
    auto g = std::make_unique<Grid>();
    g->rows = rows;
    g->columns = columns;
    (g->cells.push_back(std::move(cells)), ...);
    // One zero per column, so each column has an entry; a test that checks a sheet column width
    // overwrites the entry.
    g->columnPixels.assign(size_t(columns), 0);
    return g;
}

QString textAt(const SheetModel &sheet, int row, int column) { return sheet.cell(row, column).text; }

// The merged areas as "top,left:bottom,right".
QStringList mergesOf(const SheetModel &sheet)
{
    QStringList areas;
    for (const CellRect &m : sheet.merges())
        areas << QStringLiteral("%1,%2:%3,%4").arg(m.top).arg(m.left).arg(m.bottom).arg(m.right);
    return areas;
}

// Title takes row 0, the caption row 1, the table rows 2 and 3, and "After" row 4; the cell
// spanning two columns at table row 0 becomes the merge of row 2, columns 0 to 1.
TEST(LayoutTest, SpansBecomeMergedAreasAndTablesStackBelowText)
{
    SheetModel sheet("S");
    SheetLayout layout(sheet);
    layout.addTextRow({QStringLiteral("Title"), RunStyle(), QString()});
    auto table = grid(2, 2, textCell(0, 0, "wide", 1, 2), textCell(1, 0, "a"), textCell(1, 1, "b"));
    table->caption = TextItem{QStringLiteral("Caption"), RunStyle(), QString()};
    table->columnPixels = {0, 120};
    layout.addTable(*table);
    layout.addTextRow({QStringLiteral("After"), RunStyle(), QString()});

    EXPECT_EQ(textAt(sheet, 0, 0), "Title");
    EXPECT_EQ(textAt(sheet, 1, 0), "Caption");
    EXPECT_EQ(textAt(sheet, 2, 0), "wide");
    EXPECT_EQ(textAt(sheet, 3, 0), "a");
    EXPECT_EQ(textAt(sheet, 3, 1), "b");
    EXPECT_EQ(textAt(sheet, 4, 0), "After");
    EXPECT_EQ(mergesOf(sheet), QStringList{"2,0:2,1"});
    EXPECT_EQ(sheet.columnWidths().at(1), 120);
}

// A 2 × 3 table inside the first cell makes its row three rows high and its column two wide;
// the cell beside it is merged over the three rows.
TEST(LayoutTest, TableInsideACellGrowsItsRowAndColumn)
{
    // The holder needs one row for "above" plus two for the inner grid, so three rows and two
    // columns; "beside" sits in column 2 and is merged over rows 0 to 2.
    GridCell holder;
    holder.items.push_back({TextItem{QStringLiteral("above"), RunStyle(), QString()}, nullptr});
    holder.items.push_back({std::nullopt, grid(2, 2, textCell(0, 0, "i1"), textCell(0, 1, "i2"), textCell(1, 0, "i3"))});
    auto outer = grid(1, 2);
    outer->cells.push_back(std::move(holder));
    outer->cells.push_back(textCell(0, 1, "beside"));

    measure(*outer);
    EXPECT_EQ(outer->rowHeights, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(outer->columnWidths, (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(outer->height, 3);
    EXPECT_EQ(outer->width, 3);

    SheetModel sheet("S");
    SheetLayout(sheet).addTable(*outer);
    EXPECT_EQ(textAt(sheet, 0, 0), "above");
    EXPECT_EQ(textAt(sheet, 1, 0), "i1");
    EXPECT_EQ(textAt(sheet, 1, 1), "i2");
    EXPECT_EQ(textAt(sheet, 2, 0), "i3");
    EXPECT_EQ(textAt(sheet, 0, 2), "beside");
    EXPECT_EQ(mergesOf(sheet), QStringList{"0,2:2,2"});
}

// A spanning cell that needs more rows than the rows it spans adds them to its last row.
TEST(LayoutTest, SpanningCellAddsWhatItLacksToItsLastRow)
{
    // The two spanned rows need four between them; row 0 keeps the one row that "r1" needs, and
    // row 1 takes the other three.
    GridCell tall = textCell(0, 0, "", 2, 1);
    // Clearing the empty text item leaves the cell holding the table alone.
    tall.items.clear();
    tall.items.push_back({std::nullopt, grid(4, 1, textCell(0, 0, "1"), textCell(3, 0, "4"))});
    auto g = grid(2, 2);
    g->cells.push_back(std::move(tall));
    g->cells.push_back(textCell(0, 1, "r1"));
    g->cells.push_back(textCell(1, 1, "r2"));
    measure(*g);
    EXPECT_EQ(g->rowHeights, (std::vector<std::int64_t>{1, 3}));
}

TEST(LayoutTest, WhatDoesNotFitOnASheetIsRefused)
{
    SheetModel sheet("S");
    SheetLayout layout(sheet);
    // kMaxRows table rows after one text row need one row more than the sheet has.
    auto tall = grid(kMaxRows, 1);
    try {
        layout.addTextRow({QStringLiteral("one line first"), RunStyle(), QString()});
        layout.addTable(*tall);
        FAIL() << "a table taller than the sheet was placed";
    } catch (const OpenFailure &failure) {
        EXPECT_EQ(failure.kind(), OpenFailureKind::DoesNotFit);
        EXPECT_EQ(failure.text(), "the document holds more rows than a sheet can (1,048,576 rows, 16,384 columns)");
    }
    // On a fresh layout, one column over the limit fails on width alone.
    auto wide = grid(1, kMaxColumns + 1);
    EXPECT_THROW(SheetLayout(sheet).addTable(*wide), OpenFailure);
}

} // namespace
