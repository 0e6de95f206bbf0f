// Each case is a small HTML document and the cells and merged areas its sheet must hold.
#include "spreadsheet/html/html_opener.h"

#include "platform/file_names.h"
#include "spreadsheet/html/set_files.h"
#include "spreadsheet/html/web_page_set.h"
#include "spreadsheet/model/references.h"
#include "testing/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace spreadsheet;

namespace {

struct Expected
{
    const char *cell;  // A1 reference
    const char *shown; // "n:" prefix for a number, else text
};

struct Case
{
    const char *name;
    const char *html;
    std::vector<Expected> cells;
    std::vector<const char *> merges;
    const char *usedArea; // A1 range of the whole used area
};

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

std::string rangeName(const CellRect &r)
{
    return (columnLetters(r.left) + QString::number(r.top + 1) + ":" + columnLetters(r.right)
            + QString::number(r.bottom + 1))
        .toStdString();
}

const Case kCases[] = {
    {"plain table",
     "<table><tr><th>Code</th><th>Qty</th></tr><tr><td>007</td><td>12</td></tr></table>",
     {{"A1", "Code"}, {"B1", "Qty"}, {"A2", "007"}, {"B2", "n:12"}},
     {},
     "A1:B2"},
    {"a footer written before the body is drawn below it",
     "<table><thead><tr><td>Head</td></tr></thead><tfoot><tr><td>Total</td></tr></tfoot>"
     "<tbody><tr><td>row 1</td></tr><tr><td>row 2</td></tr></tbody></table>",
     {{"A1", "Head"}, {"A2", "row 1"}, {"A3", "row 2"}, {"A4", "Total"}},
     {},
     "A1:A4"},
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
    {"line breaks inside a cell, none before or after its text",
     "<table><tr><td>one<br>two<div>three</div></td><td><br><a href=x>name</a><br><br></td></tr></table>",
     {{"A1", "one\ntwo\nthree"}, {"B1", "name"}},
     {},
     "A1:B1"},
    {"nothing from head, scripts, styles or hidden elements",
     "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>"
     "<p style=\"display: none\">hidden</p><p hidden>also</p><!-- c --><p>shown</p></body></html>",
     {{"A1", "shown"}},
     {},
     "A1:A1"},
    {"phonetic guides are not text, as an office suite or a page writes them",
     "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><table><tr>"
     "<td><ruby>月日<span style='display:none'><rt>ガッピ</rt></span></ruby></td>"
     "<td><ruby>漢<rp>(</rp><rt>かん</rt><rp>)</rp>字<rtc>kanji</rtc></ruby></td><td>a<rt>b</rt></td></tr></table>",
     {{"A1", "月日"}, {"B1", "漢字"}, {"C1", "ab"}},
     {},
     "A1:C1"},
    {"white space kept as a style rule or the tag says",
     "<style>.trace{white-space:pre} .lines{white-space:pre-line} pre.flat{white-space:normal}</style><table><tr>"
     "<td class=trace>at a()\n    at b()</td><td class=lines>one   two\nthree</td>"
     "<td><pre class=flat>x   y</pre></td><td style='white-space:pre-wrap'>a  b</td></tr></table>",
     {{"A1", "at a()\n    at b()"}, {"B1", "one two\nthree"}, {"C1", "x y"}, {"D1", "a  b"}},
     {},
     "A1:D1"},
    {"spreadsheet markup decides the value",
     "<style>.t{mso-number-format:\"\\@\";} .n3 { mso-number-format:\"0\\.000\" }</style><table>"
     "<tr><td x:num=\"1234.5\">1,234.50</td><td x:num>12%</td><td x:bool=\"FALSE\">FALSE</td></tr>"
     "<tr><td class=t>12</td><td class=n3>1.5</td><td x:str>42</td></tr></table>"
     "<table x:str><tr><td>007</td><td>12</td></tr></table>",
     {{"A1", "n:1234.5"}, {"B1", "n:0.12"}, {"C1", "FALSE"}, {"A2", "12"}, {"B2", "n:1.5"}, {"C2", "42"},
      {"A3", "007"}, {"B3", "12"}},
     {},
     "A1:C3"},
    {"a table inside a cell is laid out within it",
     "<table><tr><td>a</td><td><table><tr><td>x</td><td>y</td></tr><tr><td>z</td><td>w</td></tr></table></td></tr>"
     "<tr><td>b</td><td>c</td></tr></table>",
     {{"A1", "a"}, {"B1", "x"}, {"C1", "y"}, {"B2", "z"}, {"C2", "w"}, {"A3", "b"}, {"B3", "c"}},
     {"A1:A2", "B3:C3"},
     "A1:C3"},
    {"text beside a table inside a cell",
     "<table><tr><td>before<table><tr><td>in</td></tr></table>after</td><td>right</td></tr></table>",
     {{"A1", "before"}, {"A2", "in"}, {"A3", "after"}, {"B1", "right"}},
     {"B1:B3"},
     "A1:B3"},
    {"CSS display makes blocks and inlines",
     "<style>.row { display: inline }</style><p><b style='display:block'>New Zealand</b>at home</p>"
     "<div class=row>a</div><div class=row>b</div>",
     {{"A1", "New Zealand"}, {"A2", "at home"}, {"A3", "a b"}}, // blocks made inline keep their words apart
     {},
     "A1:A3"},
    {"invisible text shows nothing, unless made visible again inside",
     "<style>.menu { visibility: hidden } .menu b { visibility: visible }</style>"
     "<p>shown</p><div class=menu>menu item <b>back</b></div>",
     {{"A1", "shown"}, {"A2", "back"}},
     {},
     "A1:A2"},
    {"each line of pre is a row",
     "<pre>line 1\n  line 2\n</pre>",
     {{"A1", "line 1"}, {"A2", "  line 2"}},
     {},
     "A1:A2"},
};

class HtmlOpenerTest : public ::testing::Test
{
protected:
    std::shared_ptr<WorkbookModel> open(const QByteArray &html, const QString &name = "page.htm")
    {
        return openHtmlWorkbook(testing_fakes::writeFile(dir.path(), name, html));
    }
    QTemporaryDir dir;
};

TEST_F(HtmlOpenerTest, LaysOutDocumentsAsABrowserShowsThem)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto book = open(c.html);
        ASSERT_EQ(book->sheetCount(), 1);
        const SheetModel &sheet = *book->sheet(0);
        for (const Expected &e : c.cells) {
            const auto at = parseA1(e.cell);
            EXPECT_EQ(describe(sheet.cell(at->top, at->left)), e.shown) << e.cell;
        }
        std::vector<std::string> merges;
        for (const auto &m : sheet.merges())
            merges.push_back(rangeName(m));
        EXPECT_EQ(merges, std::vector<std::string>(c.merges.begin(), c.merges.end()));
        ASSERT_TRUE(sheet.usedArea().has_value());
        EXPECT_EQ(rangeName(*sheet.usedArea()), c.usedArea);
    }
}

TEST_F(HtmlOpenerTest, EmptyFilesAndBytesThatAreNoHtmlStillGiveASheet)
{
    EXPECT_FALSE(open("")->sheet(0)->usedArea().has_value());
    // Bytes the parser cannot make sense of, without NULs, still give a workbook.
    EXPECT_EQ(open(QByteArray("\x01\xFF\xFEgarbage<td>"), "odd.htm")->sheet(0)->name(), "odd");
}

TEST_F(HtmlOpenerTest, DeepNestingDoesNotExhaustTheStack)
{
    QByteArray html;
    for (int i = 0; i < 20000; ++i)
        html += "<div><span>";
    html += "deep";
    const auto book = open(html);
    EXPECT_EQ(describe(book->sheet(0)->cell(0, 0)), "deep");
}

TEST_F(HtmlOpenerTest, SheetNameIsTheBaseNameMadeValid)
{
    EXPECT_EQ(open("<p>x</p>", "a[1]:b.report.html")->sheet(0)->name(), "a1b.report");
    EXPECT_EQ(open("<p>x</p>", "'[]'.htm")->sheet(0)->name(), "Sheet1");
    EXPECT_EQ(open("<p>x</p>", QString(40, u'n') + ".htm")->sheet(0)->name(), QString(31, u'n'));
}

// A file's name whose bytes are not UTF-8 (a page saved under a Latin-1 name) can only be text in
// the workbook: each such byte shows as U+FFFD there, and the file tells it once, as a note that
// loses no content. A name that is UTF-8 tells nothing.
TEST_F(HtmlOpenerTest, ANameThatIsNotUtf8IsShownWithReplacementsAndTold)
{
    const struct
    {
        QByteArray name;
        QString workbook;
        QString sheet;
        QString note; // empty: none
    } cases[] = {
        {"caf\xe9.htm", QStringLiteral("caf\uFFFD.htm"), QStringLiteral("caf\uFFFD"),
         QStringLiteral("the file's name \"caf\\xe9.htm\" is not UTF-8 text: the workbook shows it as \"caf\uFFFD.htm\"")},
        {"\xff\xfe.htm", QStringLiteral("\uFFFD\uFFFD.htm"), QStringLiteral("\uFFFD\uFFFD"),
         QStringLiteral("the file's name \"\\xff\\xfe.htm\" is not UTF-8 text: the workbook shows it as "
                        "\"\uFFFD\uFFFD.htm\"")},
        {"caf\xc3\xa9.htm", QStringLiteral("caf\u00e9.htm"), QStringLiteral("caf\u00e9"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        const auto book = workbookFromHtml("<p>x</p>", platform::nameFromBytes(c.name));
        EXPECT_EQ(book->name(), c.workbook);
        EXPECT_EQ(book->sheet(0)->name(), c.sheet);
        if (c.note.isEmpty()) {
            EXPECT_TRUE(book->openNotes().empty());
            continue;
        }
        ASSERT_EQ(book->openNotes().size(), 1u);
        EXPECT_EQ(book->openNotes().front().text, c.note);
        EXPECT_FALSE(book->openNotes().front().lostContent);
    }
}

// What cannot be opened is refused with the reason the user is shown, and without waiting on a
// pipe or reading a file too large to parse.
TEST_F(HtmlOpenerTest, WhatCannotBeOpenedIsRefusedWithItsReason)
{
    QByteArray wide = "<table><tr>";
    for (int i = 0; i < 20; ++i)
        wide += "<td colspan=1000>x</td>";
    wide += "</tr></table>";
    struct Case
    {
        const char *name;
        std::function<QString()> make; // the path to open, or empty when it could not be made
        const char *reason;
    } cases[] = {
        {"a picture",
         [&] { return testing_fakes::writeFile(dir.path(), "picture.htm", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16)); },
         "the file holds binary data, not HTML text"},
        {"a 300 MB file",
         [&] {
             QFile huge(dir.filePath("huge.htm"));
             // Sparse: no disk or memory used.
             return huge.open(QIODevice::WriteOnly) && huge.resize(qint64(300) * 1024 * 1024) ? huge.fileName() : QString();
         },
         "the file is 300 MB; files larger than 256 MB cannot be opened"},
        {"a pipe",
         [&] {
             const QString pipe = dir.filePath("pipe.htm");
             return ::mkfifo(pipe.toUtf8().constData(), 0600) == 0 ? pipe : QString();
         },
         "it is not a regular file but a device, a pipe or a socket"},
        {"a folder", [&] { return dir.path(); }, "it is a folder, not a file"},
        {"a table wider than a sheet", [&] { return testing_fakes::writeFile(dir.path(), "wide.htm", wide); },
         "the document holds more columns than a sheet can (1,048,576 rows, 16,384 columns)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        ASSERT_FALSE(path.isEmpty());
        try {
            openHtmlWorkbook(path);
            ADD_FAILURE() << "it opened";
        } catch (const OpenFailure &failure) {
            EXPECT_STREQ(failure.what(), c.reason);
        }
    }
}

} // namespace

namespace {

TEST_F(HtmlOpenerTest, FormatsComeFromTagsStylesAndAttributes)
{
    const auto book = open("<table><tr><th>Head</th>"
                           "<td style=\"color:#ff0000;background-color:#ffff00;text-align:right\"><i>it</i></td>"
                           "<td bgcolor=silver align=center><u>u</u> and plain</td>"
                           "<td><font color=blue><b>both</b></font></td></tr></table>"
                           "<h2>Title</h2><p>See <a href=\"https://x.example/\">the site</a></p>"
                           "<table><col width=120><col style=\"width:50px\"><tr><td>a<td width=200>b</table>");
    const SheetModel &sheet = *book->sheet(0);
    const CellFormat head = formatOf(sheet.cell(0, 0).format);
    EXPECT_TRUE(head.bold);
    EXPECT_EQ(head.align, HAlign::Center);
    const CellFormat styled = formatOf(sheet.cell(0, 1).format);
    EXPECT_TRUE(styled.italic);
    EXPECT_EQ(styled.fontColor, 0xFF0000);
    EXPECT_EQ(styled.fillColor, 0xFFFF00);
    EXPECT_EQ(styled.align, HAlign::Right);
    const CellFormat mixed = formatOf(sheet.cell(0, 2).format);
    EXPECT_FALSE(mixed.underline); // only part of the text is underlined
    EXPECT_EQ(mixed.fillColor, 0xC0C0C0);
    EXPECT_EQ(mixed.align, HAlign::Center);
    const CellFormat both = formatOf(sheet.cell(0, 3).format);
    EXPECT_TRUE(both.bold);
    EXPECT_EQ(both.fontColor, 0x0000FF);
    EXPECT_TRUE(formatOf(sheet.cell(1, 0).format).bold);
    EXPECT_EQ(sheet.cell(2, 0).text, "See the site");
    EXPECT_EQ(sheet.hyperlink(2, 0), "https://x.example/");
    EXPECT_EQ(sheet.columnWidths().at(0), 120);
    EXPECT_EQ(sheet.columnWidths().at(1), 200);
}

class WebPageSetTest : public HtmlOpenerTest
{
protected:
    void writeFile(const QString &relative, const QByteArray &html) { testing_fakes::writeFile(dir.path(), relative, html); }
    static QByteArray mainFile(const QByteArray &sheets)
    {
        return "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head>"
               "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets>" + sheets +
               "</x:ExcelWorksheets><x:ActiveSheet>1</x:ActiveSheet></x:ExcelWorkbook></xml><![endif]-->"
               "</head><frameset rows=\"*,39\"><frame src=\"Book_files/sheet001.htm\"></frameset></html>";
    }
};

TEST_F(WebPageSetTest, ListedSheetsOpenAsOneWorkbook)
{
    writeFile("Book_files/sheet001.htm", "<table><tr><td>north</td><td>1</td></tr></table>");
    writeFile("Book_files/sheet002.htm", "<table><tr><td>south</td></tr></table>");
    writeFile("Book_files/sheet003.htm",
              "<html><head><!--[if gte mso 9]><xml><x:WorksheetOptions><x:Visible>SheetHidden</x:Visible>"
              "</x:WorksheetOptions></xml><![endif]--></head><body><p>secret</p></body></html>");
    writeFile("Book.htm", mainFile(
        "<x:ExcelWorksheet><x:Name>North &amp; East</x:Name><x:WorksheetSource HRef=\"Book_files/sheet001.htm\"/>"
        "</x:ExcelWorksheet><x:ExcelWorksheet><x:Name>South</x:Name>"
        "<x:WorksheetSource HRef=\"Book_files/sheet002.htm\"/></x:ExcelWorksheet>"
        "<x:ExcelWorksheet><x:Name>Notes</x:Name><x:WorksheetSource HRef=\"Book_files/sheet003.htm\"/>"
        "</x:ExcelWorksheet>"));
    const auto book = openHtmlWorkbook(dir.filePath("Book.htm"));
    ASSERT_EQ(book->sheetCount(), 3);
    EXPECT_EQ(book->sheet(0)->name(), "North & East");
    EXPECT_EQ(book->sheet(1)->name(), "South");
    EXPECT_EQ(book->sheet(2)->name(), "Notes");
    EXPECT_TRUE(book->sheet(2)->isHidden());
    EXPECT_FALSE(book->sheet(0)->isHidden());
    EXPECT_EQ(book->activeIndex(), 1);
    EXPECT_EQ(describe(book->sheet(0)->cell(0, 1)), "n:1");
    EXPECT_EQ(describe(book->sheet(2)->cell(0, 0)), "secret");

    // A sheet file opened on its own is an ordinary page.
    const auto alone = openHtmlWorkbook(dir.filePath("Book_files/sheet002.htm"));
    EXPECT_EQ(alone->sheetCount(), 1);
    EXPECT_EQ(alone->sheet(0)->name(), "sheet002");
}

TEST_F(WebPageSetTest, SheetSourcesOutsideTheFolderAreRefused)
{
    writeFile("outside.htm", "<p>not part of the workbook</p>");
    writeFile("set/Book.htm", mainFile("<x:ExcelWorksheet><x:Name>A</x:Name>"
                                       "<x:WorksheetSource HRef=\"../outside.htm\"/></x:ExcelWorksheet>"));
    writeFile("set/Abs.htm", mainFile("<x:ExcelWorksheet><x:Name>A</x:Name>"
                                      "<x:WorksheetSource HRef=\"file:///etc/hostname\"/></x:ExcelWorksheet>"));
    writeFile("set/Gone.htm", mainFile("<x:ExcelWorksheet><x:Name>A</x:Name>"
                                       "<x:WorksheetSource HRef=\"Gone_files/missing.htm\"/></x:ExcelWorksheet>"));
    for (const char *file : {"set/Book.htm", "set/Abs.htm", "set/Gone.htm"}) {
        try {
            openHtmlWorkbook(dir.filePath(file));
            ADD_FAILURE() << file << " opened";
        } catch (const OpenFailure &failure) {
            EXPECT_TRUE(QString(failure.what()).startsWith("the sheet \"A\" refers to")) << failure.what();
        }
    }
}

// A web-page set keeps its cell formats in its own style sheet, read from inside the set's folder;
// a link out of it, with a scheme or from an ordinary page is never read.
TEST_F(WebPageSetTest, ASetsOwnStyleSheetGivesItsCellsTheirFormats)
{
    const QByteArray textClass = ".xl65 {mso-number-format:\"\\@\";}\n.xl66 {mso-number-format:\"0\\.00\";}";
    writeFile("set/Book_files/stylesheet.css", textClass);
    writeFile("secret.css", ".xl67 {mso-number-format:\"\\@\";}");
    const QByteArray cells = "<table><tr><td class=xl65>161019</td><td class=xl66>2.5</td><td class=xl67>42</td>"
                             "<td class=xl68>7</td></tr></table>";
    writeFile("set/Book_files/sheet001.htm",
              "<html><head><link rel=File-List href=filelist.xml><link rel=Stylesheet href=\"stylesheet.css\">"
              "<LINK REL='stylesheet' HREF='../../secret.css'><link rel=stylesheet href=\"file:///etc/passwd\">"
              "<style>.xl68 {mso-number-format:\"\\@\";}</style></head><body>" + cells + "</body></html>");
    writeFile("set/Book.htm", mainFile("<x:ExcelWorksheet><x:Name>Funds</x:Name>"
                                   "<x:WorksheetSource HRef=\"Book_files/sheet001.htm\"/></x:ExcelWorksheet>"));
    const auto book = openHtmlWorkbook(dir.filePath("set/Book.htm"));
    const SheetModel &sheet = *book->sheet(0);
    EXPECT_EQ(describe(sheet.cell(0, 0)), "161019"); // text, as the set's style sheet says
    EXPECT_EQ(sheet.cell(0, 1).kind, CellKind::Number);
    EXPECT_EQ(formatOf(sheet.cell(0, 1).format).numberFormat, "0.00");
    EXPECT_EQ(describe(sheet.cell(0, 2)), "n:42"); // the style sheet outside the set stays unread
    EXPECT_EQ(describe(sheet.cell(0, 3)), "7");    // the page's own <style> still applies

    // An ordinary page's links are never followed.
    writeFile("set/page.htm", "<link rel=stylesheet href=\"Book_files/stylesheet.css\">" + cells);
    EXPECT_EQ(describe(openHtmlWorkbook(dir.filePath("set/page.htm"))->sheet(0)->cell(0, 0)), "n:161019");
}

// A page posing as a set, saved among the user's files, lists its neighbours as sheet files. The
// set reads only what a spreadsheet writes into its companion folder: the rest is named in a
// warning and left out, and the good sheets still arrive.
TEST_F(WebPageSetTest, APagePosingAsASetReadsOnlyItsCompanionFolder)
{
    writeFile("home/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk=\n");
    writeFile("home/.bashrc", "export SECRET=1\n");
    writeFile("home/Documents/bin.dat", "<p>MZ" + QByteArray(2, '\0') + "\x90 program</p>");
    writeFile("home/neighbour.htm", "<p>a page beside the set</p>");
    writeFile("home/Other_files/sheet001.htm", "<p>another page's folder</p>");
    writeFile("home/Book_files/sheet001.htm", "<table><tr><td>kept</td></tr></table>");
    writeFile("home/Book_files/.hidden.htm", "<p>hidden</p>");
    writeFile("home/Book_files/picture.htm", "<p>\x89PNG\r\n\x1a\n" + QByteArray(3, '\0') + "\rIHDR</p>");
    writeFile("home/Book_files/notes.txt", "plain notes");
    writeFile("home/Book_files/deeper/sheet002.htm", "<p>one level too deep</p>");
    ASSERT_TRUE(QFile::link(dir.filePath("home/.bashrc"), dir.filePath("home/Book_files/linked.htm")));
    const struct
    {
        const char *source;
        const char *problem;
    } refused[] = {
        {".ssh/id_ed25519", "it is not a file in the folder saved with the workbook"},
        {".bashrc", "it is not a file in the folder saved with the workbook"},
        {"Documents/bin.dat", "it is not an HTML sheet file"},
        {"neighbour.htm", "it is not a file in the folder saved with the workbook"},
        {"Other_files/sheet001.htm", "it is not a file in the folder saved with the workbook"},
        {"Book_files/.hidden.htm", "it is not a file in the folder saved with the workbook"},
        {"Book_files/picture.htm", "it holds binary data, not HTML text"},
        {"Book_files/notes.txt", "it is not an HTML sheet file"},
        {"Book_files/deeper/sheet002.htm", "it is not a file in the folder saved with the workbook"},
        {"Book_files/linked.htm", "it is not a file in the folder saved with the workbook"},
        {"Book_files/../.bashrc", "it is not a file in the folder saved with the workbook"},
        {"Book_files/gone.htm", "there is no such file"},
        {"%2E%2E/outside.htm", "it is not a file in the folder saved with the workbook"},
        {"Book_files/\x1b[2Jsheet.htm", "there is no such file"},
    };
    QByteArray sheets;
    int n = 0;
    for (const auto &entry : refused) {
        ++n;
        sheets += "<x:ExcelWorksheet><x:Name>Bad" + QByteArray::number(n) + "</x:Name><x:WorksheetSource HRef=\""
            + entry.source + "\"/>" + (n == 2 ? "<x:Visible>SheetHidden</x:Visible>" : "") + "</x:ExcelWorksheet>";
    }
    sheets += "<x:ExcelWorksheet><x:Name>Good</x:Name><x:WorksheetSource HRef=\"Book_files/sheet001.htm\"/>"
              "</x:ExcelWorksheet>";
    writeFile("home/Book.htm", mainFile(sheets));

    const auto book = openHtmlWorkbook(dir.filePath("home/Book.htm"));
    ASSERT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->sheet(0)->name(), "Good");
    EXPECT_EQ(describe(book->sheet(0)->cell(0, 0)), "kept");
    ASSERT_EQ(book->openNotes().size(), std::size(refused));
    n = 0;
    for (const auto &entry : refused) {
        const QString expected = QStringLiteral("the sheet \"Bad%1\" refers to \"%2\", which was left out: %3")
                                     .arg(++n)
                                     .arg(QString::fromUtf8(entry.source), QString::fromUtf8(entry.problem));
        EXPECT_EQ(book->openNotes().at(n - 1).text, expected);
        EXPECT_TRUE(book->openNotes().at(n - 1).lostContent);
    }
}

// What real sets look like: the companion folder under each name saving programs give it, the
// address escaped, the style sheet beside the sheet files, a tab strip and file list in the folder.
// A set saved under a name that is not UTF-8 refers to its folder by the name's escaped bytes:
// those bytes, and only they, find it.
TEST_F(WebPageSetTest, ASetSavedUnderANameThatIsNotUtf8FindsItsFolder)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + "/caf\xe9_files";
    const QByteArray sheetPath = folder + "/sheet001.htm";
    const QByteArray mainPath = QFile::encodeName(dir.path()) + "/caf\xe9.htm";
    const auto write = [](const QByteArray &path, const QByteArray &content) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    };
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    write(sheetPath, "<table><tr><td>inside</td></tr></table>");
    const struct
    {
        const char *address;
        bool found;
    } cases[] = {{"caf%E9_files/sheet001.htm", true}, {"caf%e9_files/sheet001.htm", true},
                 {"caf%C3%A9_files/sheet001.htm", false}}; // the UTF-8 of the name is another folder
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        write(mainPath, mainFile("<x:ExcelWorksheet><x:Name>One</x:Name><x:WorksheetSource HRef=\"" + QByteArray(c.address)
                                 + "\"/></x:ExcelWorksheet>"));
        if (!c.found) {
            EXPECT_THROW(openHtmlWorkbook(platform::nameFromBytes(mainPath)), OpenFailure);
            continue;
        }
        const auto book = openHtmlWorkbook(platform::nameFromBytes(mainPath));
        ASSERT_EQ(book->sheetCount(), 1);
        EXPECT_EQ(book->sheet(0)->name(), "One");
        EXPECT_EQ(describe(book->sheet(0)->cell(0, 0)), "inside");
        EXPECT_EQ(book->name(), QStringLiteral("caf\uFFFD.htm"));
    }
    // Its size counts a sheet file named in such bytes too, as setFile can read it.
    const QByteArray otherSheet = folder + "/r\xe9sum\xe9.htm";
    write(otherSheet, QByteArray(500, 's'));
    const QByteArray last = mainFile("<x:ExcelWorksheet><x:Name>One</x:Name><x:WorksheetSource HRef=\"caf%C3%A9_files/"
                                     "sheet001.htm\"/></x:ExcelWorksheet>");
    EXPECT_EQ(webPageSetBytes(platform::nameFromBytes(mainPath)), last.size() + 39 + 500);
    // The temporary folder's own removal cannot see these names.
    for (const QByteArray &path : {mainPath, sheetPath, otherSheet})
        ::unlink(path.constData());
    ::rmdir(folder.constData());
}

TEST_F(WebPageSetTest, SetsSavedUnderEveryCompanionFolderNameOpen)
{
    const QByteArray css = ".xl65 {mso-number-format:\"\\@\";}";
    const QByteArray sheet = "<html><head><link id=Main-File rel=Main-File href=\"../%PAGE%\">"
                             "<link rel=File-List href=filelist.xml><link rel=Stylesheet href=stylesheet.css></head>"
                             "<body><table><tr><td class=xl65>0042</td></tr></table></body></html>";
    const struct
    {
        const char *page;
        const char *folder;
        const char *address; // the folder as the main file writes it
    } layouts[] = {
        {"Book1.htm", "Book1_files", "Book1_files"},
        {"cas.htm", "cas.files", "cas.files"},
        {"index.htm", "index_archivos", "index_archivos"},
        {"Bericht.html", "Bericht-Dateien", "Bericht-Dateien"},
        {"Regional Budget.htm", "Regional Budget_files", "Regional%20Budget_files"},
        {"Upper.htm", "UPPER_FILES", "UPPER_FILES"},
    };
    for (const auto &layout : layouts) {
        const QString folder = QStringLiteral("sets/%1/").arg(QString::fromUtf8(layout.page));
        QByteArray page = sheet;
        page.replace("%PAGE%", layout.page);
        writeFile(folder + layout.folder + "/sheet001.htm", page);
        writeFile(folder + layout.folder + "/stylesheet.css", css);
        writeFile(folder + layout.folder + "/tabstrip.htm", "<a href=sheet001.htm target=frSheet>Data</a>");
        writeFile(folder + layout.folder + "/filelist.xml", "<xml><o:File HRef=\"sheet001.htm\"/></xml>");
        writeFile(folder + layout.page, mainFile("<x:ExcelWorksheet><x:Name>Data</x:Name><x:WorksheetSource HRef=\""
                                                 + QByteArray(layout.address) + "/sheet001.htm\"/></x:ExcelWorksheet>"));
        const auto book = openHtmlWorkbook(dir.filePath(folder + layout.page));
        ASSERT_EQ(book->sheetCount(), 1) << layout.page;
        EXPECT_EQ(describe(book->sheet(0)->cell(0, 0)), "0042") << layout.page; // text, from its style sheet
        EXPECT_TRUE(book->openNotes().empty()) << layout.page;
    }
}

// The block that lists the sheets is read far past 1 MB; one that passes its bound gives the
// sheets listed before it and says the rest were left out.
TEST_F(WebPageSetTest, ALargeWorkbookBlockIsReadUpToItsBoundAndACutOneIsReported)
{
    writeFile("Book_files/sheet001.htm", "<p>one</p>");
    writeFile("Book_files/sheet002.htm", "<p>two</p>");
    writeFile("Book_files/sheet003.htm", "<p>three</p>");
    const auto entry = [](int k) {
        return "<x:ExcelWorksheet><x:Name>S" + QByteArray::number(k) + "</x:Name><x:WorksheetSource HRef=\"Book_files/sheet00"
            + QByteArray::number(k) + ".htm\"/></x:ExcelWorksheet>";
    };
    // Workbook settings between the sheets fill the block, as thousands of sheets would.
    const auto filler = [](qsizetype bytes) {
        return QByteArray("<x:WindowHeight>9000</x:WindowHeight>").repeated(bytes / 37);
    };
    const struct
    {
        qsizetype fill;
        int sheets;
        bool reported;
    } cases[] = {
        {qsizetype(3) << 20, 3, false},                         // past the old 1 MB: all three arrive
        {kMaxWorkbookBlockBytes + (qsizetype(1) << 20), 2, true}, // past the bound: the third is cut off
    };
    for (const auto &c : cases) {
        writeFile("Book.htm", mainFile(entry(1) + entry(2) + filler(c.fill) + entry(3)));
        const auto book = openHtmlWorkbook(dir.filePath("Book.htm"));
        ASSERT_EQ(book->sheetCount(), c.sheets) << c.fill;
        EXPECT_EQ(describe(book->sheet(c.sheets - 1)->cell(0, 0)), c.sheets == 3 ? "three" : "two");
        ASSERT_EQ(book->openNotes().size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(book->openNotes().front().text, "the list of the workbook's sheets is larger than 16 MB: only the 2 "
                                                    "sheets listed before that were read");
        }
    }
}

// A set's size is the sum of what it can read: its main file and the sheet files and style
// sheets of its companion folder; pictures, hidden files and other folders do not count.
TEST_F(WebPageSetTest, ASetsSizeIsTheSumOfTheFilesItCanRead)
{
    writeFile("Book.htm", QByteArray(100, 'm'));
    writeFile("Book_files/sheet001.htm", QByteArray(3000, 's'));
    writeFile("Book_files/sheet002.HTML", QByteArray(400, 's'));
    writeFile("Book_files/stylesheet.css", QByteArray(50, 'c'));
    writeFile("Book_files/image001.png", QByteArray(7000, 'p'));
    writeFile("Book_files/.hidden.htm", QByteArray(7000, 'h'));
    writeFile("Book_files/sub/sheet.htm", QByteArray(7000, 'd'));
    writeFile("Book.files/sheet001.htm", QByteArray(20, 's'));
    writeFile("Other_files/sheet001.htm", QByteArray(7000, 'o'));
    writeFile("page.htm", QByteArray(70, 'x'));
    FolderNames folders;
    for (FolderNames *listed : {static_cast<FolderNames *>(nullptr), &folders}) {
        SCOPED_TRACE(listed ? "the folder listed once" : "each name looked up");
        EXPECT_EQ(webPageSetBytes(dir.filePath("Book.htm"), platform::realFileSystem(), listed), 100 + 3000 + 400 + 50 + 20);
        EXPECT_EQ(webPageSetBytes(dir.filePath("page.htm"), platform::realFileSystem(), listed), 70);
        EXPECT_EQ(webPageSetBytes(dir.filePath("gone.htm"), platform::realFileSystem(), listed), 0);
    }
    // A companion folder made after the folder was listed is found: the folder changed.
    writeFile("page_files/sheet001.htm", QByteArray(5, 's'));
    EXPECT_EQ(webPageSetBytes(dir.filePath("page.htm"), platform::realFileSystem(), &folders), 75);
    EXPECT_EQ(webPageSetBytes(dir.filePath("Book.htm"), platform::realFileSystem(), &folders), 100 + 3000 + 400 + 50 + 20);
}

} // namespace
