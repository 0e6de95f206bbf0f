// Tables a page hides with its styles are kept as hidden rows, and the workbook says so; hidden
// text that is not table data stays out, as a browser shows it.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/model/references.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

std::string at(const SheetModel &sheet, const char *reference)
{
    const auto r = parseA1(reference);
    const Cell &cell = sheet.cell(r->top, r->left);
    return cell.kind == CellKind::Number ? "n:" + QString::number(cell.number).toStdString() : cell.text.toStdString();
}

struct Case
{
    const char *name;
    const char *body;
    std::vector<std::pair<const char *, const char *>> cells; // reference, shown ("n:" for numbers)
    std::vector<std::int32_t> hiddenRows;                     // 0-based
    const char *note;                                         // the workbook's note, or none
};

const Case kCases[] = {
    // A page that hides its content until its linked style sheet (never read) would show it.
    {"block holding a table",
     "<style>#content{display:none}</style><p>Loading</p><div id=content><h2>Scores</h2>"
     "<table><tr><td>Team</td><td>Runs</td></tr><tr><td>Hawks</td><td>7</td></tr></table></div><p>End</p>",
     {{"A1", "Loading"}, {"A2", "Scores"}, {"A3", "Team"}, {"B4", "n:7"}, {"A5", "End"}},
     {1, 2, 3},
     "3 rows hidden by the page's styles were kept as hidden rows"},
    {"hidden rows by class, hidden attribute and visibility",
     "<style>.old{display:none} .ghost{visibility:hidden}</style><table><tr><td>a</td></tr>"
     "<tr class=old><td>b</td></tr><tr hidden><td>c</td></tr><tr class=ghost><td>d</td></tr><tr><td>e</td></tr></table>",
     {{"A1", "a"}, {"A2", "b"}, {"A3", "c"}, {"A4", "d"}, {"A5", "e"}},
     {1, 2, 3},
     "3 rows hidden by the page's styles were kept as hidden rows"},
    {"a whole table with its caption",
     "<p>x</p><table style='display:none'><caption>Old</caption><tr><td>1</td></tr></table><p>y</p>",
     {{"A1", "x"}, {"A2", "Old"}, {"A3", "n:1"}, {"A4", "y"}},
     {1, 2},
     "2 rows hidden by the page's styles were kept as hidden rows"},
    {"one hidden row",
     "<table><tr><td>a</td></tr><tr style='display:none'><td>b</td></tr></table>",
     {{"A1", "a"}, {"A2", "b"}},
     {1},
     "1 row hidden by the page's styles was kept as a hidden row"},
    // A table inside a cell: its hidden rows are hidden, but never the cell's first row, which
    // holds the values of the cells beside it.
    {"table hidden inside a cell",
     "<table><tr><td>left</td><td><div style='display:none'><table><tr><td>p</td></tr><tr><td>q</td></tr></table>"
     "</div></td></tr><tr><td>next</td></tr></table>",
     {{"A1", "left"}, {"B1", "p"}, {"B2", "q"}, {"A3", "next"}},
     {1},
     "1 row hidden by the page's styles was kept as a hidden row"},
    // Hidden text that is not table data stays out, and nothing is said.
    {"hidden text stays out",
     "<style>.menu{display:none}</style><div class=menu>Menu</div><table><tr><td>Total<span "
     "style='display:none'> (old)</span></td><td hidden>x</td><td>5</td></tr></table>",
     {{"A1", "Total"}, {"B1", "n:5"}},
     {},
     nullptr},
};

TEST(HiddenTablesTest, HiddenTableDataIsKeptAsHiddenRows)
{
    for (const Case &c : kCases) {
        const auto book = workbookFromHtml(QByteArray("<html><head></head><body>") + c.body, "page.htm");
        const SheetModel &sheet = *book->sheet(0);
        for (const auto &[reference, shown] : c.cells)
            EXPECT_EQ(at(sheet, reference), shown) << c.name << " " << reference;
        EXPECT_EQ(sheet.hiddenRows().lines(), c.hiddenRows) << c.name;
        if (c.note) {
            ASSERT_EQ(book->openNotes().size(), 1u) << c.name;
            EXPECT_EQ(book->openNotes()[0].text.toStdString(), c.note) << c.name;
            EXPECT_FALSE(book->openNotes()[0].lostContent) << c.name;
        } else {
            EXPECT_TRUE(book->openNotes().empty()) << c.name;
        }
    }
}

// An office suite's page hides the rows its user hid; they come back hidden as always, and the
// workbook has nothing to say about them.
TEST(HiddenTablesTest, AnOfficePagesHiddenRowsNeedNoNote)
{
    const auto book = workbookFromHtml("<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body>"
                                       "<table><tr><td>a</td></tr><tr style='display:none'><td>b</td></tr></table>"
                                       "<table style='display:none'><tr><td>c</td></tr></table>",
                                       "book.htm");
    const SheetModel &sheet = *book->sheet(0);
    EXPECT_EQ(at(sheet, "A2"), "b");
    EXPECT_EQ(at(sheet, "A3"), "c");
    EXPECT_EQ(sheet.hiddenRows().lines(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(book->openNotes().empty());
}

} // namespace
