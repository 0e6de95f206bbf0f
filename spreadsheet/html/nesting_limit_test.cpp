#include "spreadsheet/html/nesting_limit.h"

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
