// Each case is a small HTML document and the cells and merged areas its sheet must hold.
#include "spreadsheet/html_opener.h"
#include "spreadsheet/references.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace spreadsheet;

namespace {

// One cell a case checks: where it is and how describe must show it.
struct Expected
{
    const char *cell;  // A1 reference
    const char *shown; // "n:" prefix for a number, else text
};

// A document, the cells it must produce, its merges in the sheet's order, and its used area.
struct Case
{
    const char *name;
    const char *html;
    std::vector<Expected> cells;
    std::vector<const char *> merges;
    const char *usedArea; // A1 range of the whole used area
};

// Numbers get an "n:" prefix and up to 17 significant digits, so 12 shows as "n:12". Text is shown
// as it is, so "007" stays text. Booleans come from number. Empty gives "".
std::string describe(const Cell &cell)
{
    switch (cell.kind) {
    case CellKind::Number:
        return "n:" + QString::number(cell.number, 'g', 17).toStdString();
    case CellKind::Text:
        return cell.text.toStdString();
    case CellKind::Boolean:
        return cell.number ? "TRUE" : "FALSE";
    case CellKind::Empty:
        break;
    }
    return "";
}

// Rows are 0-based in the rectangle and 1-based in the name, so top 0 and bottom 1 give rows 1 and
// 2.
std::string rangeName(const CellRect &r)
{
    return (columnLetters(r.left) + QString::number(r.top + 1) + ":" + columnLetters(r.right)
            + QString::number(r.bottom + 1))
        .toStdString();
}

// The "spans" case shows the column skip: a rowspan in A1 and a colspan in B1:C1 push the second
// row's first cell to B2.
const Case kCases[] = {
    {"plain table",
     "<table><tr><th>Code</th><th>Qty</th></tr><tr><td>007</td><td>12</td></tr></table>",
     {{"A1", "Code"}, {"B1", "Qty"}, {"A2", "007"}, {"B2", "n:12"}},
     {},
     "A1:B2"},
    {"text around a table",
     "<h1>Title</h1><p>Intro <b>text</b>\n  here</p><table><tr><td>x</td></tr></table><p>After</p>",
     {{"A1", "Title"}, {"A2", "Intro text here"}, {"A3", "x"}, {"A4", "After"}},
     {},
     "A1:A4"},
    {"spans become merges and later cells skip covered places",
     "<table><tr><td rowspan=2>a</td><td colspan=2>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
     {{"A1", "a"}, {"B1", "b"}, {"B2", "c"}, {"C2", "d"}},
     {"A1:A2", "B1:C1"},
     "A1:C2"},
    {"unclosed cells and rows",
     "<table><tr><td>1<td>2<tr><td>3</table>",
     {{"A1", "n:1"}, {"B1", "n:2"}, {"A2", "n:3"}},
     {},
     "A1:B2"},
    {"absurd rowspan stops at the end of its section",
     "<table><tr><td rowspan=\"99999999\">a</td><td>b</td></tr><tr><td>c</td></tr></table><p>next</p>",
     {{"A1", "a"}, {"B1", "b"}, {"B2", "c"}, {"A3", "next"}},
     {"A1:A2"},
     "A1:B3"},
    {"caption above its table, consecutive tables follow",
     "<table><caption>Sales</caption><tr><td>1</td></tr></table><table><tr><td>2</td></tr></table>",
     {{"A1", "Sales"}, {"A2", "n:1"}, {"A3", "n:2"}},
     {},
     "A1:A3"},
    {"line breaks inside a cell",
     "<table><tr><td>one<br>two<div>three</div></td></tr></table>",
     {{"A1", "one\ntwo\nthree"}},
     {},
     "A1:A1"},
    {"nothing from head, scripts, styles or hidden elements",
     "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>"
     "<p style=\"display: none\">hidden</p><p hidden>also</p><!-- c --><p>shown</p></body></html>",
     {{"A1", "shown"}},
     {},
     "A1:A1"},
    {"each line of pre is a row",
     "<pre>line 1\n  line 2\n</pre>",
     {{"A1", "line 1"}, {"A2", "  line 2"}},
     {},
     "A1:A2"},
};

// Each test gets a fresh temporary folder, removed with the fixture.
class HtmlOpenerTest : public ::testing::Test
{
protected:
    // The bytes are written to a real file so the test goes through openHtmlWorkbook and readFile.
    // Reusing a name overwrites the earlier file.
    std::shared_ptr<WorkbookModel> open(const QByteArray &html, const QString &name = "page.htm")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // A failed open is reported, but the test goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        file.close();
        return openHtmlWorkbook(path);
    }
    QTemporaryDir dir;
};

TEST_F(HtmlOpenerTest, LaysOutDocumentsAsABrowserShowsThem)
{
    for (const Case &c : kCases) {
        // Failures name the case they came from.
        SCOPED_TRACE(c.name);
        const auto book = open(c.html);
        ASSERT_EQ(book->sheetCount(), 1);
        const SheetModel &sheet = *book->sheet(0);
        for (const Expected &e : c.cells) {
            const auto at = parseA1(e.cell);
            // parseA1 is dereferenced without a check, so each reference in kCases must be valid.
            EXPECT_EQ(describe(sheet.cell(at->top, at->left)), e.shown) << e.cell;
        }
        std::vector<std::string> merges;
        for (const auto &m : sheet.merges())
            merges.push_back(rangeName(m));
        // Merges are compared in order, so a case lists them in the order sheet.merges() gives
        // them.
        EXPECT_EQ(merges, std::vector<std::string>(c.merges.begin(), c.merges.end()));
        // Each case must produce some content, so an empty used area fails here.
        ASSERT_TRUE(sheet.usedArea().has_value());
        EXPECT_EQ(rangeName(*sheet.usedArea()), c.usedArea);
    }
}

TEST_F(HtmlOpenerTest, EmptyAndBinaryFilesGiveAWorkbook)
{
    EXPECT_FALSE(open("")->sheet(0)->usedArea().has_value());
    // The length is given explicitly so the embedded zero bytes are kept. The sheet name comes
    // from "blob.bin" without its suffix.
    const auto binary = open(QByteArray("\x00\x01\xFF\xFE\x00garbage<td>", 13), "blob.bin");
    EXPECT_EQ(binary->sheet(0)->name(), "blob");
}

TEST_F(HtmlOpenerTest, DeepNestingDoesNotExhaustTheStack)
{
    QByteArray html;
    // 20000 unclosed div and span pairs; the text must still land in A1.
    for (int i = 0; i < 20000; ++i)
        html += "<div><span>";
    html += "deep";
    const auto book = open(html);
    EXPECT_EQ(describe(book->sheet(0)->cell(0, 0)), "deep");
}

TEST_F(HtmlOpenerTest, SheetNameIsTheBaseNameMadeValid)
{
    // Brackets and the colon are dropped. A name with nothing valid falls back to Sheet1. Forty
    // letters are cut to thirty-one.
    EXPECT_EQ(open("<p>x</p>", "a[1]:b.report.html")->sheet(0)->name(), "a1b.report");
    EXPECT_EQ(open("<p>x</p>", "'[]'.htm")->sheet(0)->name(), "Sheet1");
    EXPECT_EQ(open("<p>x</p>", QString(40, u'n') + ".htm")->sheet(0)->name(), QString(31, u'n'));
}

TEST_F(HtmlOpenerTest, FolderIsRefusedWithItsReason)
{
    try {
        openHtmlWorkbook(dir.path());
        // Reached only when no exception was thrown.
        FAIL() << "a folder opened";
    } catch (const OpenFailure &failure) {
        EXPECT_STREQ(failure.what(), "it is a folder, not a file");
    }
}

} // namespace
