// What the window reads out of a sheet for the user: the text a selection copies, the figures of a
// selection, and the cells a search finds.
#include "spreadsheet/ui/find_text.h"
#include "spreadsheet/ui/selection_summary.h"
#include "spreadsheet/ui/selection_text.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A small report: a merged title, a text with a line break, numbers with formats, a gap.
std::shared_ptr<SheetModel> report()
{
    auto sheet = std::make_shared<SheetModel>("Report");
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.bold = true;
    sheet->setCell(0, 0, Cell::ofText("Sales <2024>"));
    sheet->addMerge({0, 0, 0, 2});
    sheet->setCell(1, 0, Cell::ofText("North\nEast"));
    sheet->setCell(1, 1, Cell::ofNumber(1234.5, internFormat(money)));
    sheet->setCell(1, 2, Cell::ofText("007"));
    sheet->setCell(3, 1, Cell::ofNumber(-4));
    sheet->setCell(3, 2, Cell::ofBoolean(true));
    return sheet;
}

TEST(SheetReadingTest, CopiedTextIsTabSeparatedAsShownAndAnHtmlTable)
{
    const auto sheet = report();
    const SelectionText all = selectionText(*sheet, {0, 0, kMaxRows - 1, kMaxColumns - 1});
    EXPECT_EQ(all.tabSeparated, "Sales <2024>\t\t\n\"North\nEast\"\t1,234.50\t007\n\t\t\n\t-4\tTRUE\n");
    EXPECT_TRUE(all.html.contains("<td colspan=3 style='mso-number-format:&quot;\\@&quot;'>Sales &lt;2024&gt;</td></tr>"))
        << all.html.toStdString();
    EXPECT_TRUE(all.html.contains("North<br>East"));
    EXPECT_TRUE(all.html.contains("x:num=\"1234.5\" style='font-weight:bold;mso-number-format:&quot;#,##0.00&quot;'>1,234.50<"))
        << all.html.toStdString();
    // The covered cells of a merge are left out of the HTML, and every row has its <tr>.
    EXPECT_EQ(all.html.count("<tr>"), 4);
    EXPECT_EQ(all.html.count("<td"), 1 + 3 + 3 + 3);

    // Part of a merged area: the span is cut to the selection; a cell whose merge starts outside
    // the selection is a cell of its own.
    const SelectionText part = selectionText(*sheet, {0, 1, 1, 2});
    EXPECT_EQ(part.tabSeparated, "\t\n1,234.50\t007\n");
    EXPECT_EQ(part.html.count("<td"), 4);
    EXPECT_TRUE(selectionText(*sheet, {10, 10, 20, 20}).tabSeparated.isEmpty());

    std::atomic<bool> cancelled{true};
    EXPECT_TRUE(selectionText(*sheet, {0, 0, 3, 2}, &cancelled).tabSeparated.isEmpty());
}

TEST(SheetReadingTest, SummaryCountsSelectedNumbersOnce)
{
    const auto sheet = report();
    struct Case
    {
        const char *name;
        std::vector<CellRect> areas;
        std::int64_t numbers;
        double sum;
    } cases[] = {
        {"everything", {{0, 0, kMaxRows - 1, kMaxColumns - 1}}, 2, 1230.5},
        {"one number", {{1, 1, 1, 1}}, 1, 1234.5},
        {"texts and a Boolean only", {{0, 0, 1, 0}, {3, 2, 3, 2}}, 0, 0},
        {"overlapping drags", {{1, 1, 3, 1}, {3, 0, 3, 2}}, 2, 1230.5},
        {"nothing", {}, 0, 0},
    };
    for (const Case &c : cases) {
        const SelectionSummary s = summarize(*sheet, c.areas);
        EXPECT_EQ(s.numbers, c.numbers) << c.name;
        EXPECT_EQ(s.sum, c.sum) << c.name;
    }
    EXPECT_EQ(summarize(*sheet, {{0, 0, 5, 5}}).average(), 615.25);
}

TEST(SheetReadingTest, FindGoesOnThroughTheSheetsAndRoundAgain)
{
    WorkbookModel book("Book1");
    auto first = book.insertSheet(0, "First");
    auto hidden = book.insertSheet(1, "Hidden");
    auto last = book.insertSheet(2, "Last");
    first->setCell(0, 1, Cell::ofText("apple pie"));
    first->setCell(2, 0, Cell::ofText("Apple"));
    hidden->setCell(0, 0, Cell::ofText("apple in a hidden sheet"));
    hidden->setHidden(true);
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0");
    last->setCell(5, 5, Cell::ofNumber(1500, internFormat(money))); // found as shown: "1,500"
    struct Case
    {
        const char *name;
        FindRequest request;
        CellPlace from;
        std::optional<CellPlace> found;
    } cases[] = {
        {"next in the sheet", {"apple"}, {0, 0, 0}, CellPlace{0, 0, 1}},
        {"ignoring case", {"apple"}, {0, 0, 1}, CellPlace{0, 2, 0}},
        {"matching case skips to...", {"Apple", true}, {0, 2, 0}, CellPlace{0, 2, 0}}, // round to itself
        {"hidden sheets are skipped, round to the start", {"apple"}, {0, 2, 0}, CellPlace{0, 0, 1}},
        {"numbers as shown", {"1,5"}, {0, 0, 0}, CellPlace{2, 5, 5}},
        {"backwards", {"apple", false, false}, {0, 2, 0}, CellPlace{0, 0, 1}},
        {"backwards into the last sheet", {"1,500", false, false}, {0, 0, 0}, CellPlace{2, 5, 5}},
        {"nowhere", {"pear"}, {0, 0, 0}, std::nullopt},
        {"empty text", {""}, {0, 0, 0}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto found = findText(book, c.request, c.from);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(*found, *c.found) << c.name << ": " << found->sheet << " " << found->row << " " << found->column;
        }
    }
}

} // namespace
