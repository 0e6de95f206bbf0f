#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/table_choice.h"
#include "testing/temp_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A report page of our own: a heading and a note, a small table, a layout table holding the
// inventory table, a table of footnotes.
const QByteArray kReport = R"(<html><head><style>.x{color:red}</style></head><body>
<h1>Quarterly figures</h1><p>Prepared by finance.</p>
<table><tr><td>Region</td><td>Sales</td></tr><tr><td>North</td><td>10</td></tr></table>
<p>Layout below</p>
<table><tr><td>Outer cell
  <table><tr><td>Inventory</td><td>Count</td></tr><tr><td>Tents</td><td>4</td></tr></table>
</td></tr></table>
<table><tr><td>Footnotes</td></tr></table>
<script>var t = "<table><tr><td>Inventory</td></tr></table>";</script>
</body></html>)";

// The texts of column A, top to bottom.
QStringList firstColumn(const SheetModel &sheet)
{
    QStringList texts;
    const auto used = sheet.usedArea();
    if (!used)
        return texts;
    for (std::int32_t r = used->top; r <= used->bottom; ++r)
        texts << sheet.cell(r, 0).text;
    return texts;
}

} // namespace

// Tables chosen by position (every table counted in document order, nested ones too, as a
// browser's querySelectorAll('table') counts them) and by a text they hold; a chosen table
// inside one not chosen is placed on its own; the text outside tables stays unless left out.
TEST(TableChoiceTest, ChosenTablesArePlacedAndTheRestLeftOut)
{
    QTemporaryDir dir;
    testing_fakes::writeFile(dir.path(), "report.htm", kReport);
    const struct
    {
        const char *name;
        TableChoice choice;
        QStringList columnA;
    } cases[] = {
        {"no choice", {}, {"Quarterly figures", "Prepared by finance.", "Region", "North", "Layout below", "Outer cell",
                           "Inventory", "Tents", "Footnotes"}},
        {"the first table", {QString(), {1}, false},
         {"Quarterly figures", "Prepared by finance.", "Region", "North", "Layout below"}},
        {"the nested table alone", {QString(), {3}, false},
         {"Quarterly figures", "Prepared by finance.", "Layout below", "Inventory", "Tents"}},
        {"by text, letter case ignored: the layout table holds it", {"INVENTORY", {}, true},
         {"Outer cell", "Inventory", "Tents"}},
        {"by text and position: the inner table only", {"inventory", {3}, true}, {"Inventory", "Tents"}},
        {"two positions, tables only", {QString(), {2, 4}, true}, {"Outer cell", "Inventory", "Tents", "Footnotes"}},
        {"a position past the last table", {QString(), {9}, true}, {}},
        {"tables only: every table, no text outside them", {QString(), {}, true},
         {"Region", "North", "Outer cell", "Inventory", "Tents", "Footnotes"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = openHtmlWorkbook(dir.filePath("report.htm"), platform::realFileSystem(), c.choice);
        EXPECT_EQ(firstColumn(*book->sheet(0)), c.columnA);
    }
}

// The choice travels to the worker process as arguments and comes back whole.
TEST(TableChoiceTest, ArgumentsRoundTripAndMistakesAreNamed)
{
    const TableChoice choice{"Région -- totals", {2, 10}, true};
    QString error;
    const auto back = TableChoice::fromArguments(choice.toArguments(), error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->match, choice.match);
    EXPECT_EQ(back->positions, choice.positions);
    EXPECT_TRUE(back->tablesOnly);
    EXPECT_TRUE(TableChoice::fromArguments({}, error));

    const QStringList wrong[] = {{"--table", "0"}, {"--table", "1,x"}, {"--table", ""}, {"--match"}, {"--colour"}};
    for (const QStringList &arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        error.clear();
        EXPECT_FALSE(TableChoice::fromArguments(arguments, error));
        EXPECT_FALSE(error.isEmpty());
    }
}
