// Single-file web pages (.mht, .mhtml) opened as workbooks and pages, from fixtures of
// testing/single_file_pages: a two-sheet workbook saved both as one file and as a set on disk, a
// page saved by a browser, and broken ones.
#include "spreadsheet/html/html_opener.h"
#include "testing/temp_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace spreadsheet;

namespace {

QString fixture(const char *name) { return QStringLiteral(TABULON_TEST_FILES "/single_file_pages/") + name; }

QString shown(const Cell &cell)
{
    if (cell.kind == CellKind::Number)
        return "n:" + QString::number(cell.number, 'g', 17);
    return cell.text;
}

// Everything a sheet holds that a saved workbook shows.
void expectSameSheet(const SheetModel &got, const SheetModel &wanted)
{
    EXPECT_EQ(got.name(), wanted.name());
    EXPECT_EQ(got.isHidden(), wanted.isHidden());
    ASSERT_EQ(got.storedRowCount(), wanted.storedRowCount()) << wanted.name().toStdString();
    for (std::int32_t row = 0; row < wanted.storedRowCount(); ++row)
        EXPECT_TRUE(got.storedRow(row) == wanted.storedRow(row)) << wanted.name().toStdString() << " row " << row + 1;
    EXPECT_EQ(got.merges(), wanted.merges());
    EXPECT_EQ(got.columnWidths(), wanted.columnWidths());
    EXPECT_EQ(got.hyperlinks(), wanted.hyperlinks());
}

// The failure opening `path` gives; none when it opens.
std::optional<OpenFailure> failureOpening(const QString &path)
{
    try {
        openHtmlWorkbook(path);
    } catch (const OpenFailure &failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(SingleFilePageTest, AWorkbookSavedAsOneFileOpensAsTheSameWorkbookSavedAsASet)
{
    const auto single = openHtmlWorkbook(fixture("Book.mht"));
    const auto set = openHtmlWorkbook(fixture("Book_set/Book.htm"));
    EXPECT_EQ(single->name(), "Book.mht");
    ASSERT_EQ(single->sheetCount(), 2);
    ASSERT_EQ(set->sheetCount(), 2);
    for (int i = 0; i < 2; ++i)
        expectSameSheet(*single->sheet(i), *set->sheet(i));
    EXPECT_EQ(single->activeIndex(), set->activeIndex());

    // What both must hold: each part in its own charset, the style sheet part's formats, the merges.
    const SheetModel &sales = *single->sheet(0);
    EXPECT_EQ(sales.name(), "Sales");
    EXPECT_EQ(shown(sales.cell(0, 0)), QString::fromUtf8("Quarterly sales \u2013 M\u00fcller & S\u00f6hne"));
    EXPECT_EQ(shown(sales.cell(2, 0)), QString::fromUtf8("Caf\u00e9 Z\u00fcrich"));
    EXPECT_EQ(shown(sales.cell(3, 0)), QString::fromUtf8("Stra\u00dfe 5 \u20ac"));
    EXPECT_EQ(shown(sales.cell(2, 1)), "n:1250.5");
    EXPECT_EQ(formatOf(sales.cell(2, 1).format).numberFormat, "#,##0.00");
    EXPECT_EQ(shown(sales.cell(2, 2)), "007");
    EXPECT_EQ(shown(sales.cell(3, 2)), "161019"); // text, as the style sheet part says
    EXPECT_TRUE(formatOf(sales.cell(0, 0).format).bold);
    EXPECT_EQ(sales.merges(), (std::vector<CellRect>{{0, 0, 0, 2}}));
    const SheetModel &notes = *single->sheet(1);
    EXPECT_EQ(notes.name(), "Notes");
    EXPECT_EQ(shown(notes.cell(0, 0)), QString::fromUtf8("R\u00e9sum\u00e9"));
    EXPECT_EQ(shown(notes.cell(0, 1)), QString::fromUtf8("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u2192 \u65e5\u672c"));
    EXPECT_EQ(shown(notes.cell(1, 1)), "n:0.25");
    EXPECT_EQ(notes.merges(), (std::vector<CellRect>{{0, 0, 1, 0}}));
    EXPECT_EQ(single->activeIndex(), 1);
}

// The charset a part states decides, as a server's decides for a browser; the page's own
// declaration and the guess only when it states none or one nobody knows, a byte-order mark first.
TEST(SingleFilePageTest, EachPartIsReadInTheCharsetItStates)
{
    const struct
    {
        const char *stated;
        QByteArray page;
        const char *shown;
    } cases[] = {
        {"; charset=windows-1252", "<p>\xC3\xA9t</p>", "\u00c3\u00a9t"}, // valid UTF-8 too
        {"; charset=\"UTF-8\"", "<meta charset=windows-1252><p>\xC3\xA9t\xC3\xA9</p>", "\u00e9t\u00e9"},
        {"", "<meta charset=windows-1252><p>\xC3\xA9t\xE9</p>", "\u00c3\u00a9t\u00e9"},
        {"", "<p>\xC3\xA9t\xC3\xA9</p>", "\u00e9t\u00e9"},
        {"; charset=x-unheard-of", "<meta charset=windows-1252><p>\xC3\xA9t\xE9</p>", "\u00c3\u00a9t\u00e9"},
        {"; charset=windows-1252", "\xEF\xBB\xBF<p>\xC3\xA9t\xC3\xA9</p>", "\u00e9t\u00e9"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = testing_fakes::writeFile(
            dir.path(), "page.mht",
            QByteArray("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=b\r\n\r\n--b\r\n"
                       "Content-Type: text/html")
                + c.stated + "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + c.page + "\r\n--b--\r\n");
        EXPECT_EQ(shown(openHtmlWorkbook(path)->sheet(0)->cell(0, 0)), QString::fromUtf8(c.shown)) << c.stated << " " << c.page.toStdString();
    }
}

TEST(SingleFilePageTest, ABrowserSavedPageOpensAsItsPageWithItsOwnStyleSheets)
{
    const auto book = openHtmlWorkbook(fixture("browser_page.mhtml"));
    ASSERT_EQ(book->sheetCount(), 1);
    const SheetModel &page = *book->sheet(0);
    EXPECT_EQ(page.name(), "browser_page");
    EXPECT_EQ(shown(page.cell(0, 0)), "Q3 figures");
    EXPECT_EQ(shown(page.cell(1, 0)), "Regional totals, as of 30 September");
    EXPECT_EQ(shown(page.cell(2, 0)), "Region");
    EXPECT_EQ(shown(page.cell(3, 1)), "n:1204");
    EXPECT_EQ(shown(page.cell(3, 2)), "161019"); // text: the style sheet part named by cid: says so
    EXPECT_EQ(shown(page.cell(4, 0)), QString::fromUtf8("S\u00fcd"));
    // The note hidden by the style sheet part at its web address is left out, as the browser did.
    EXPECT_EQ(page.usedArea()->bottom, 4);
}

TEST(SingleFilePageTest, AMessageIsKnownByItsContentWhateverItsName)
{
    QTemporaryDir dir;
    const QByteArray bytes = testing_fakes::readFile(fixture("Book.mht"));
    for (const char *name : {"Book.htm", "Book.mhtml", "Book"})
        EXPECT_EQ(openHtmlWorkbook(testing_fakes::writeFile(dir.path(), name, bytes))->sheetCount(), 2) << name;
}

// A part is found among the parts or not at all: a file of the same name beside the page is never
// read; the sheet is left out and said so, and the other sheet arrives.
TEST(SingleFilePageTest, ASheetMissingFromThePartsIsNeverReadFromTheDisk)
{
    QTemporaryDir dir;
    QByteArray bytes = testing_fakes::readFile(fixture("Book.mht"));
    bytes.replace("Content-Location: file:///C:/Reports/Book_files/sheet002.htm",
                  "Content-Location: file:///C:/Reports/Book_files/elsewhere.htm");
    testing_fakes::writeFile(dir.path(), "Book_files/sheet002.htm", "<p>from the disk</p>");
    const auto book = openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "Book.mht", bytes));
    ASSERT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(0)->name(), "Sales");
    ASSERT_EQ(book->openNotes().size(), 1u);
    EXPECT_EQ(book->openNotes()[0].text, "the sheet \"Notes\" refers to \"Book_files/sheet002.htm\", which was left out: "
                                         "it is not a part of the single-file page");
    EXPECT_TRUE(book->openNotes()[0].lostContent);

    // With no sheet among the parts, nothing opens.
    bytes.replace("Content-Location: file:///C:/Reports/Book_files/sheet001.htm",
                  "Content-Location: file:///C:/Reports/Book_files/other.htm");
    const auto failure = failureOpening(testing_fakes::writeFile(dir.path(), "None.mht", bytes));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), OpenFailureKind::OutsideTheSet);
}

// A part named by two sheets is read once and gives both; a sheet naming the page itself (a loop
// back to the workbook) is left out and said so, as a set on disk never reads its main file as a
// sheet.
TEST(SingleFilePageTest, APartNamedTwiceGivesBothSheetsAndALoopIsLeftOut)
{
    QTemporaryDir dir;
    const QByteArray bytes = testing_fakes::readFile(fixture("Book.mht"));
    QByteArray twice = bytes;
    twice.replace("HRef=3D\"Book_files/sheet002.htm\"", "HRef=3D\"Book_files/sheet001.htm\"");
    const auto both = openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "Twice.mht", twice));
    ASSERT_EQ(both->sheetCount(), 2);
    EXPECT_EQ(both->sheet(1)->name(), "Notes");
    EXPECT_EQ(shown(both->sheet(1)->cell(2, 0)), QString::fromUtf8("Caf\u00e9 Z\u00fcrich"));
    for (std::int32_t row = 0; row < both->sheet(0)->storedRowCount(); ++row)
        EXPECT_TRUE(both->sheet(1)->storedRow(row) == both->sheet(0)->storedRow(row)) << row;
    EXPECT_TRUE(both->openNotes().empty());

    QByteArray loop = bytes;
    loop.replace("HRef=3D\"Book_files/sheet001.htm\"", "HRef=3D\"Book.htm\"");
    const auto book = openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "Loop.mht", loop));
    ASSERT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(0)->name(), "Notes");
    ASSERT_EQ(book->openNotes().size(), 1u);
    EXPECT_EQ(book->openNotes()[0].text,
              "the sheet \"Sales\" refers to \"Book.htm\", which was left out: it is the single-file page's own page");
}

// Pages saved where file names ignore letter case may name a part in another case.
TEST(SingleFilePageTest, APartNamedInAnotherCaseIsFound)
{
    QTemporaryDir dir;
    QByteArray bytes = testing_fakes::readFile(fixture("Book.mht"));
    bytes.replace("HRef=3D\"Book_files/sheet002.htm\"", "HRef=3D\"book_files/SHEET002.HTM\"");
    const auto book = openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "Case.mht", bytes));
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(shown(book->sheet(1)->cell(0, 0)), QString::fromUtf8("R\u00e9sum\u00e9"));
}

TEST(SingleFilePageTest, BrokenPagesAreReported)
{
    const struct
    {
        const char *file;
        OpenFailureKind kind;
        const char *text;
    } cases[] = {
        {"no_closing_boundary.mht", OpenFailureKind::ParserFailed, "the message ends without its closing boundary"},
        {"bad_escape.mht", OpenFailureKind::ParserFailed, "part 1 has a broken quoted-printable escape \"=G7\""},
    };
    for (const auto &c : cases) {
        const auto failure = failureOpening(fixture(c.file));
        ASSERT_TRUE(failure) << c.file << " opened";
        EXPECT_EQ(failure->kind(), c.kind) << c.file;
        EXPECT_EQ(failure->text(), c.text) << c.file;
    }
}

TEST(SingleFilePageTest, AMessageWithoutAnHtmlPartIsNoPage)
{
    QTemporaryDir dir;
    const QString path = testing_fakes::writeFile(
        dir.path(), "data.mht",
        "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=b\r\n\r\n--b\r\nContent-Type: image/png\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=\r\n--b--\r\n");
    const auto failure = failureOpening(path);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), OpenFailureKind::NotHtml);
    EXPECT_EQ(failure->text(), "the single-file page holds no HTML part");
}

} // namespace
