// Our own page parser must build exactly the tree libgumbo builds, or give the page up.
#include "spreadsheet/html/common_page_parser.h"
#include "spreadsheet/html/html_document.h"
#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/parse_arena.h"
#include "spreadsheet/html/text_decoding.h"
#include "spreadsheet/html/tree_difference.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace spreadsheet;
using namespace spreadsheet::html;

namespace {

// Parses `page` with both parsers: whether ours built it, and where the trees differ.
struct Compared
{
    // True only when our parser returned a tree; a page that was given up leaves `difference`
    // empty, so only this flag tells the two outcomes apart.
    bool built = false;
    // treeDifference's account of where the two trees part; empty means they match node for node.
    std::string difference;
    // Stays -1 for a page that was built, since that branch does not set it; it holds
    // parseCommonPage's line only for a page that was given up.
    int gaveUpAt = -1;
};

// Both parsers read the same bytes into separate arenas, so neither tree shares storage with the
// other; libgumbo parses even when ours gives up, though its tree is then unused.
Compared compare(const QByteArray &page)
{
    ParseArena ourArena;
    ParseArena theirArena;
    int gaveUpAt = -1;
    // The QByteArray's size is passed rather than a C-string length, so a NUL inside the page
    // reaches the parser, as ANulIsLeftToLibgumbo needs.
    const Node *ours = parseCommonPage(std::string_view(page.constData(), std::size_t(page.size())), ourArena, &gaveUpAt);
    const Node *theirs = HtmlDocument::parseWithLibgumbo(page, theirArena);
    // A null tree ends the comparison: there is nothing to diff, and gaveUpAt carries the line
    // parseCommonPage reported.
    if (!ours)
        return {false, {}, gaveUpAt};
    return {true, treeDifference(ours, theirs)};
}

// A named test page; `name` only labels failures, and `html` is a NUL-terminated literal, so
// QByteArray(html) stops at its first NUL.
struct Page
{
    const char *name;
    const char *html;
};

// Each page given here must be built by our parser, and built exactly as libgumbo builds it.
class BuiltAsLibgumboBuildsIt : public testing::TestWithParam<Page> {};

TEST_P(BuiltAsLibgumboBuildsIt, TheSameTree)
{
    // ASSERT stops the case when the page was given up, because the empty difference that follows
    // would otherwise pass as a match.
    const Compared c = compare(QByteArray(GetParam().html));
    ASSERT_TRUE(c.built) << GetParam().name << ": given up";
    EXPECT_EQ(c.difference, "") << GetParam().name;
}

// The cases cover what the parser claims to build: implied head, body, table sections and cells,
// formatting reopened after blocks or closed at a cell's end, raw text elements, references,
// carriage returns, and comments before, inside and after the document.
INSTANTIATE_TEST_SUITE_P(
    Pages, BuiltAsLibgumboBuildsIt,
    testing::Values(
        Page{"empty", ""},
        Page{"text alone", "hello"},
        Page{"a report", "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=\"utf-8\">\n<title>Sales &amp; costs</title>\n"
                         "<style>td { color: red }</style>\n</head>\n<body>\n<h1>Report</h1>\n<p>Figures for <b>May</b>.\n"
                         "<table border=1>\n<tr><th>Id<th>Name</tr>\n<tr><td class=\"num\">007</td><td>A &amp; B<br>line</td></tr>\n"
                         "</table>\n</body>\n</html>\n"},
        Page{"implied sections and cells", "<table><tr><td>1<td>2<tr><td>3</table>after"},
        Page{"head and body implied", "<title>t</title><p>one<p>two"},
        Page{"a paragraph around a table without a doctype", "<p>before<table><tr><td>x</td></tr></table>after"},
        Page{"a paragraph closed by a table", "<!DOCTYPE html><p>before<table><tr><td>x</td></tr></table>after"},
        Page{"caption, column groups, sections",
             "<table><caption>C<b>b</b></caption><colgroup><col span=2><col></colgroup><col><thead><tr><th>h</thead>"
             "<tbody><tr><td>1</tbody><tfoot><tr><td>f</tfoot></table>"},
        Page{"nested tables", "<table><tr><td><table><tr><td>in</td></tr></table>out</td></tr></table>"},
        Page{"formatting reopened after a block", "<p><b>bold<i>both</p>still"},
        Page{"formatting closed at the cell's end", "<table><tr><td><b>x<td>y</table>"},
        Page{"formatting ended in order", "<p><b>a</b> <i>b<u>c</u></i> <a href=x>link</a></p>"},
        Page{"formatting over a span", "<b><span>x</b>y"},
        Page{"three of a kind", "<b><b><b><b>x</b></b></b></b><p>y"},
        Page{"lists", "<ul><li>one<li>two<ol><li>a</ol></ul><dl><dt>t<dd>d<dt>u</dl>"},
        Page{"headings", "<h1>one<h2>two</h2><h3>three</h1>"},
        Page{"stray </p>", "<div></p>x</div>"},
        Page{"pre drops its first line feed", "<pre>\nline\n</pre><textarea>\nkept\n</textarea>"},
        Page{"references", "<p title=\"&lt;&#65;&#x42;&eacute;\">&copy; &#8364; &emsp; &sup; A & B 3 < 4</p>"},
        Page{"carriage returns", "<p\r\nclass=a>one\r\ntwo\rthree</p>"},
        Page{"comments everywhere", "<!-- a --><html><!-- b --><head><!-- c --></head><body><!--[if x]>y<![endif]-->"
                                    "<table><!-- d --><tr><!-- e --><td>x</td></tr></table></body></html><!-- f -->"},
        Page{"conditional markup", "<![if !supportTabStrip]><p>x</p><![endif]><?xml version=\"1.0\"?></ x>y"},
        Page{"scripts hidden in comments", "<script><!--\nif (a<b) document.write('<script>x</script>');\n//--></script>"
                                           "<script><!-- a --></script><script>x<!--></script><p>y"},
        Page{"after the body", "<body><p>x</p></body>\n</html>\n"},
        Page{"an element between head and body", "<head><title>t</title></head>\n<style>p{}</style>\n<body>x"},
        Page{"unknown elements", "<o:p>one</o:p><x-y>two<z-w>three</x-y>four"},
        Page{"formatting ended with none listed", "<b>1<b>2<b>3<b>4</b></b></b><span>5</b>6<p><b>x<table><tr><td>"
                                                  "<span>y</b>z</table>"},
        Page{"self-closing tags", "<br/><img src=a /><div/>x<hr/>"},
        Page{"script and style", "<script>if (a < b && c > d) x = '</scr' + 'ipt>';</script><style media=print>"
                                  "p { } </style ><p>x"},
        Page{"long runs of text with tabs, line breaks and accented letters",
             "<p>plain text for more than eight bytes\tthen a tab\r\nand a line, caf\xc3\xa9 cr\xc3\xa8me ~}|{</p>"},
        Page{"upper case markup", "<HTML><BODY><TABLE BORDER=1><TR><TD ALIGN=RIGHT>1</TD></TR></TABLE></BODY></HTML>"},
        Page{"white space in tables", "<table>\n <tbody>\n  <tr>\n   <td> x </td>\n  </tr>\n </tbody>\n</table>"},
        Page{"an office page", "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
                               "<head><meta name=ProgId content=Excel.Sheet><style><!--\n.xl65 {mso-number-format:\"0\\.00\";}\n-->"
                               "</style></head><body><table x:str><col width=64 span=3><tr height=20><td class=xl65 x:num=\"1.5\">1.50</td>"
                               "<td>x<o:p></o:p></td></tr></table></body></html>"},
        Page{"void elements", "<p>a<hr>b<wbr>c<input type=hidden name=n value=v><embed src=x><param name=a></p>"},
        Page{"raw text elements", "<xmp><b>x</b></xmp><iframe><p>y</p></iframe><noembed>z</noembed>"},
        Page{"text and a <main>", "<ul><li><main>x<li>y</ul>"},
        Page{"a closed link reopened", "<p><a href=x>one</p>two</a>"},
        Page{"attributes of every quoting", "<span a=1 b='2' c=\"3\" d e = 5>x</span>"}));

// Each page given here holds something the parser leaves to libgumbo; only the null result is
// checked, not the line reported.
class GivenUp : public testing::TestWithParam<Page> {};

TEST_P(GivenUp, LeftToLibgumbo)
{
    EXPECT_FALSE(compare(QByteArray(GetParam().html)).built) << GetParam().name;
}

// The cases marked "after a run of text" put the bad byte after a long stretch of plain text, so
// it must be caught there and not only right after a tag.
INSTANTIATE_TEST_SUITE_P(Pages, GivenUp,
                         testing::Values(Page{"text moved out of a table", "<table>x<tr><td>y</table>"},
                                         Page{"misnested formatting", "<b><p>x</b>y</p>"},
                                         Page{"a form", "<form><input></form>"},
                                         Page{"a select", "<select><option>a</select>"},
                                         Page{"SVG", "<svg><path/></svg>"},
                                         Page{"a frameset", "<frameset><frame src=a></frameset>"},
                                         Page{"a stray end tag", "<div>x</span>y</div>"},
                                         Page{"a reference without its ';'", "<p>&copy 2020</p>"},
                                         Page{"a reference in a link", "<a href=\"?a=1&b=2\">x</a>"},
                                         Page{"an attribute twice", "<td class=a class=b>x"},
                                         Page{"a tag left open", "<p>x<b"},
                                         Page{"a comment left open", "<p>x<!-- y"},
                                         Page{"an old doctype around a paragraph and a table",
                                              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><p>x<table></table>"},
                                         Page{"bytes that are not UTF-8", "<p>\xff</p>"},
                                         Page{"a control character", "<p>\x01</p>"},
                                         Page{"a control character after a run of text",
                                              "<p>a long run of plain text before\x02it</p>"},
                                         Page{"a delete after a run of text", "<p>plain text, then a delete\x7f</p>"},
                                         Page{"a lone continuation byte after a run of text",
                                              "<p>plain text, then half a character \x80</p>"},
                                         Page{"a byte order mark", "\xEF\xBB\xBF<p>x</p>"}));

TEST(CommonPageParserTest, ANulIsLeftToLibgumbo)
{
    // The explicit length 10 keeps the NUL and the bytes after it; built from the literal alone,
    // the QByteArray would end at the NUL.
    EXPECT_FALSE(compare(QByteArray("<p>a\0b</p>", 10)).built);
}

// Every page among the test files, as the opener hands it to the parser, and with
// TABULON_EXTRA_PAGES naming a folder, every page there too.
TEST(CommonPageParserTest, PagesOnDiskAreBuiltAsLibgumboBuildsThem)
{
    // The test-files folder comes from the build as a string macro; TABULON_EXTRA_PAGES adds a
    // second folder rather than replacing it.
    QStringList folders{QStringLiteral(TABULON_TEST_FILES)};
    if (qEnvironmentVariableIsSet("TABULON_EXTRA_PAGES"))
        folders << qEnvironmentVariable("TABULON_EXTRA_PAGES");
    int built = 0;
    int pages = 0;
    for (const QString &folder : folders) {
        // Files named *.xls are read as pages too, and subfolders are searched.
        QDirIterator it(folder, {"*.htm", "*.html", "*.xls"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            // Each page is decoded to UTF-8 and nesting-limited first, so the parser sees the
            // bytes it would be handed in use.
            const QByteArray page = limitNesting(decodeHtmlToUtf8(file.readAll()));
            const Compared c = compare(page);
            ++pages;
            built += c.built ? 1 : 0;
            // Checked for every page, built or not; a page that was given up has an empty
            // difference, so only a built page that differs from libgumbo's tree fails here.
            EXPECT_EQ(c.difference, "") << path.toStdString();
            // Setting TABULON_TELL_GIVEN_UP lists the pages that were given up, with the line
            // parseCommonPage named, to show what keeps pages from our parser.
            if (!c.built && qEnvironmentVariableIsSet("TABULON_TELL_GIVEN_UP"))
                std::printf("given up at line %d: %s\n", c.gaveUpAt, qPrintable(path));
        }
    }
    // Fails when no page was found, such as for an empty or misnamed folder, which would otherwise
    // pass with nothing compared.
    EXPECT_GT(pages, 0);
    std::printf("our parser built %d of %d pages\n", built, pages);
}

} // namespace

namespace {

// A report's table is read by our parser into a tree of a few bytes for each byte of the page,
// where libgumbo's own tree held about 16.
TEST(CommonPageParserTest, AReportTableIsBuiltSmall)
{
    // A doctype with explicit head and body, so the page stays within what our parser builds.
    QByteArray page = "<!DOCTYPE html><html><head><title>Report</title></head><body><h1>Sales</h1><table>\n";
    // 20000 rows of about 97 bytes each, so roughly 2 MB; ids are r * 7919 % 100000 padded to six
    // digits, so row 1 gives "007919" and row 2 "015838", and row 1234 has the amount 12.34.
    for (int r = 0; r < 20000; ++r)
        page += "<tr><td>" + QByteArray::number(r * 7919 % 100000).rightJustified(6, '0') + "</td><td><b>Item</b><br>"
                + QByteArray::number(r % 977) + " &amp; co</td><td class=num>" + QByteArray::number(r % 100000 / 100.0, 'f', 2)
                + "</td><td>" + QByteArray::number(r % 100) + "%</td></tr>\n";
    page += "</table></body></html>";
    // HtmlDocument chooses the parser itself; checking builtBy makes sure the size measured is our
    // tree's and not that of a libgumbo fallback.
    const HtmlDocument document(page);
    ASSERT_TRUE(document.root());
    EXPECT_EQ(document.builtBy(), HtmlDocument::Parser::Ours);
    // Bytes held per byte of page; the limit of 8 lets a 2 MB page hold at most about 16 MB.
    const double perByte = double(document.bytesHeld()) / double(page.size());
    std::printf("our tree: %.1f bytes for each byte of the page\n", perByte);
    EXPECT_LT(perByte, 8.0);
}

} // namespace
