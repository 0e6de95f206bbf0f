// Many report tables made one: columns matched by name, new names added at the right, strangers
// placed under the table and reported, and the source of every row.
#include "spreadsheet/model/block.h"
#include "spreadsheet/model/table_combine.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A sheet holding `rows` (each a list of texts; "#n" makes the number n) from `top`, `left`,
// imported from `file`.
std::shared_ptr<const SheetModel> sheetOf(const QString &file, const std::vector<QStringList> &rows,
                                          std::int32_t top = 0, std::int32_t left = 0, int sheetsInFile = 1,
                                          const QString &sheetName = QStringLiteral("Sheet1"))
{
    // An empty text leaves its cell unwritten; "#n" becomes the number n and anything else text.
    auto sheet = std::make_shared<SheetModel>(sheetName);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (text.isEmpty())
                continue;
            sheet->setCell(top + std::int32_t(r), left + std::int32_t(c),
                           text.startsWith(u'#') ? Cell::ofNumber(text.mid(1).toDouble()) : Cell::ofText(text));
        }
    }
    // Without a file the sheet has no origin, and sourceLabel falls back to the sheet's name.
    if (!file.isEmpty())
        sheet->setOrigin({file, sheetName, sheetsInFile});
    return sheet;
}

// The combined table, kept with the lines combineTables reported.
struct Combined
{
    std::unique_ptr<SheetModel> table = std::make_unique<SheetModel>("Combined");
    QStringList problems;
};

Combined combine(const std::vector<std::shared_ptr<const SheetModel>> &sheets, const QString &sourceColumn = QString())
{
    Combined result;
    result.problems = combineTables(sheets, *result.table, sourceColumn);
    return result;
}

// Reads from row 0 and column 0, not from the used area's corner, down to its bottom right, so
// every row has one length. Numbers read as "#n", and every other cell as its text, with empty
// cells as an empty text.
std::vector<QStringList> rowsOf(const SheetModel &sheet)
{
    std::vector<QStringList> rows;
    const auto used = sheet.usedArea();
    for (std::int32_t r = 0; used && r <= used->bottom; ++r) {
        QStringList row;
        for (std::int32_t c = 0; c <= used->right; ++c) {
            const Cell &cell = sheet.cell(r, c);
            row << (cell.kind == CellKind::Number ? u'#' + QString::number(cell.number) : cell.text);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(TableCombineTest, ColumnsMeetByNameInAnyOrderAndCase)
{
    // The second block sits at row 2, column 1, so its header is row 2, and its names differ in
    // case, order and spaces. Returns is new in the third block and goes at the right, leaving
    // that column empty in the earlier rows.
    const auto result = combine(
        {sheetOf("2024-01.htm", {{"Region", "Sales"}, {"North", "#10"}}),
         sheetOf("2024-02.htm", {{" SALES ", "region"}, {"#20", "South"}}, 2, 1), // elsewhere on its sheet
         sheetOf("2024-03.htm", {{"Region", "Returns", "Sales"}, {"East", "#1", "#30"}})},
        "Source");
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(*result.table), (std::vector<QStringList>{
                                         {"Source", "Region", "Sales", "Returns"},
                                         {"2024-01.htm", "North", "#10", ""},
                                         {"2024-02.htm", "South", "#20", ""},
                                         {"2024-03.htm", "East", "#30", "#1"},
                                     }));
}

TEST(TableCombineTest, StrangersArePlacedUnderTheTableAndReported)
{
    // notes.htm shares no name, so its header Note is copied as data into column A. The last block
    // matches Sales, so it raises no line.
    const auto result = combine({sheetOf("a.htm", {{"Region", "Sales"}, {"North", "#10"}}),
                                 sheetOf("notes.htm", {{"Note"}, {"see below"}}),
                                 sheetOf("", {{"Sales", "Sales", ""}, {"#1", "#2", "#3"}}, 0, 0, 1, "Twice")});
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_EQ(result.problems[0], "\"notes.htm\" shares no column name with the table: it is placed under the table as it is");
    // A name twice takes the table's column of that name, then a new one; a nameless column is new.
    EXPECT_EQ(rowsOf(*result.table), (std::vector<QStringList>{
                                         {"Region", "Sales", "Sales", ""},
                                         {"North", "#10", "", ""},
                                         {"Note", "", "", ""},
                                         {"see below", "", "", ""},
                                         {"", "#1", "#2", "#3"},
                                     }));
}

TEST(TableCombineTest, SourcesNameTheFileAndTheSheetOfWorkbooksOfSeveral)
{
    // Two sheets of a two-sheet file are labelled file / sheet; the block with no file is labelled
    // with its sheet's own name.
    const auto result = combine({sheetOf("book.htm", {{"A"}, {"x"}}, 0, 0, 2, "Jan"),
                                 sheetOf("book.htm", {{"A"}, {"y"}}, 0, 0, 2, "Feb"),
                                 sheetOf("", {{"A"}, {"z"}}, 0, 0, 1, "Pasted by hand")},
                                "From");
    EXPECT_EQ(rowsOf(*result.table), (std::vector<QStringList>{
                                         {"From", "A"},
                                         {"book.htm / Jan", "x"},
                                         {"book.htm / Feb", "y"},
                                         {"Pasted by hand", "z"},
                                     }));
    // Where a pasted block came from is kept by the sheet it is pasted into.
    SheetModel source("Jan");
    source.setCell(0, 0, Cell::ofText("A"));
    // pasteBlock is expected to carry block.origin into target, so that sourceLabel names the file
    // and the sheet.
    Block block = copyBlock(source, {0, 0, 0, 0});
    block.origin = {"book.htm", "Jan", 2};
    SheetModel target("Sheet4");
    pasteBlock(target, block, 0, 0);
    EXPECT_EQ(sourceLabel(target), "book.htm / Jan");
}

TEST(TableCombineTest, ATableNeverPassesTheSheetsRows)
{
    // A header in row 0 and a cell in the last row make data rows 1 to kMaxRows - 1, which fill
    // the table exactly. more.htm matches A, but its first data row finds no room.
    auto big = std::make_shared<SheetModel>("Big");
    big->setCell(0, 0, Cell::ofText("A"));
    big->setCell(kMaxRows - 1, 0, Cell::ofText("last"));
    const auto result = combine({big, sheetOf("more.htm", {{"A"}, {"one more"}})});
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems[0].startsWith("\"more.htm\" does not fit"));
    // Rows written before the limit stay.
    EXPECT_EQ(result.table->cell(kMaxRows - 1, 0).text, "last");
}

} // namespace

namespace {

// A block whose columns find no room in the table (the source column takes the sheet's first,
// or new names come after a full header) is told by file and column; nothing goes in silence.
TEST(TableCombineTest, ColumnsWithoutRoomAreReportedByFileAndColumn)
{
    // A sheet whose headers prefix1 onward fill every column, with numbers beneath.
    const auto wide = [](const QString &file, const QString &prefix) {
        auto sheet = std::make_shared<SheetModel>("Sheet1");
        for (std::int32_t c = 0; c < kMaxColumns; ++c) {
            sheet->setCell(0, c, Cell::ofText(prefix + QString::number(c + 1)));
            sheet->setCell(1, c, Cell::ofNumber(c + 1));
        }
        sheet->setOrigin({file, "Sheet1", 1});
        return std::shared_ptr<const SheetModel>(sheet);
    };
    // In the first and third cases the source column shifts the block one place right, and its
    // last column, XFD, falls off. In the second, first.htm fills every column, so more.htm's new
    // name, its column B, finds none.
    const struct
    {
        const char *name;
        std::vector<std::shared_ptr<const SheetModel>> sheets;
        QString sourceColumn;
        QString problem;
    } cases[] = {
        {"a full-width sheet and a source column", {wide("wide.htm", "h")}, "Source",
         "\"wide.htm\": 1 of its columns are left out, the first its column XFD (\"h16384\"): the table has no room "
         "for them (a sheet has 16384 columns and the source column takes one)"},
        {"new names after a full header", {wide("first.htm", "h"), sheetOf("more.htm", {{"h1", "new"}, {"#1", "#2"}})},
         "", "\"more.htm\": 1 of its columns are left out, the first its column B (\"new\"): the table has no room for "
             "them (a sheet has 16384 columns)"},
        {"a stranger wider than the sheet's room", {sheetOf("narrow.htm", {{"x"}, {"#1"}}), wide("other.htm", "o")},
         "Source", "\"other.htm\": 1 of its columns are left out, the first its column XFD (\"o16384\"): the table has "
                   "no room for them (a sheet has 16384 columns and the source column takes one)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = combine(c.sheets, c.sourceColumn);
        // Checked with contains rather than equality, because the third case also reports that
        // other.htm shares no name.
        EXPECT_TRUE(result.problems.contains(c.problem)) << result.problems.join(" | ").toStdString();
        // What had room is there, to the sheet's last column.
        ASSERT_TRUE(result.table->usedArea());
        // In every case the table still reaches the sheet's last column.
        EXPECT_EQ(result.table->usedArea()->right, kMaxColumns - 1);
    }
}

} // namespace
