#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/html_opener.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

TEST(NestingLimitTest, ShallowDocumentsPassUnchanged)
{
    const QByteArray page = "<html><body><div><p>a<p>b<table><tr><td>1<td>2</table><!-- <div><div> --></div>"
                            "<script>if (a < b) { '<div>' }</script></body></html>";
    EXPECT_EQ(limitNesting(page, 3), page);
}

TEST(NestingLimitTest, TagsBeyondTheLimitGoTheirTextStays)
{
    EXPECT_EQ(limitNesting("<div><span><b>deep</b></span></div>after", 2), "<div><span>deep</span></div>after");
    EXPECT_EQ(limitNesting("<div><div><div><div>x</div></div></div></div>", 2), "<div><div>x</div></div>");
    // Unclosed elements beyond the limit keep only their text.
    EXPECT_EQ(limitNesting("<i><i><i>a<i>b", 2), "<i><i>ab");
    // An end tag that closes elements opened after its own closes them too.
    EXPECT_EQ(limitNesting("<div><span><b>x</div><em>y</em>", 2), "<div><span>x</div><em>y</em>");
}

// Depth is counted as the parser builds its tree; each case once fooled the guard into letting
// thousands of levels through.
TEST(NestingLimitTest, DepthIsCountedAsTheParserCountsIt)
{
    struct Case
    {
        const char *why;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"raw text ends at its end tag in any letter case", "<SCRIPT>x</SCRIPT ><div><div><div>x",
         "<SCRIPT>x</SCRIPT ><div><div>x"},
        {"a longer name does not end raw text", "<style>a</styles><div><div><div></style><div><div><div>",
         "<style>a</styles><div><div><div></style><div><div>"},
        {"a formatting end tag leaves the blocks inside it open", "<b><div></b><b><div></b><b><div></b>",
         "<b><div></b><b></b><b></b>"},
        {"an end tag that meets a block on its way down is ignored", "<span><div></span><div>x",
         "<span><div></span>x"},
        {"a block's end tag closes what was opened inside it", "<div><span></div><div><span>x",
         "<div><span></div><div><span>x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(limitNesting(c.in, 2), c.out) << c.why;
}

TEST(NestingLimitTest, AttributesPastTheLimitGo)
{
    EXPECT_EQ(limitNesting("<td a=1 b=\"2 > 3\" c d='4'>x</td>", 8, 2), "<td a=1 b=\"2 > 3\" >x</td>");
    EXPECT_EQ(limitNesting("<img a b c/>", 8, 1), "<img a />");
    EXPECT_EQ(limitNesting("<td a b>x", 8, 2), "<td a b>x");
}

// Elements of text left open by the hundred do not push a later table past the nesting guard:
// it keeps its cells, as a browser shows them. Blocks left open that deep do, and the file says
// that its table was read as text.
TEST(NestingGuardTest, ATableAfterManyOpenSpansStaysATable)
{
    const QByteArray table = "<table><tr><td>Item</td><td>Qty</td></tr><tr><td>Widget</td><td>42</td></tr></table>";
    const auto spans = workbookFromHtml(QByteArray("<body>") + QByteArray("<span>").repeated(600) + table, "spans.htm");
    EXPECT_EQ(spans->sheet(0)->cell(0, 0).text, "Item");
    EXPECT_EQ(spans->sheet(0)->cell(1, 1).number, 42);
    EXPECT_TRUE(spans->openNotes().empty());

    const auto blocks = workbookFromHtml(QByteArray("<body>") + QByteArray("<div>").repeated(600) + table, "blocks.htm");
    ASSERT_EQ(blocks->openNotes().size(), 1u);
    EXPECT_EQ(blocks->openNotes()[0].text,
              "1 table nested more than 512 elements deep was read as text: its cells are joined");
    EXPECT_TRUE(blocks->openNotes()[0].lostContent);
}

