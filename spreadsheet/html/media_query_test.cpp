#include "spreadsheet/html/media_query.h"
#include "spreadsheet/html/html_opener.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

// Queries are weighed for a 1366×768 landscape screen at 96 dpi with a fine pointer.
TEST(MediaQueryTest, QueriesAreWeighedForADesktopScreen)
{
    const struct
    {
        const char *media;
        bool applies;
    } cases[] = {
        {"", true},
        {"all", true},
        {"screen", true},
        {"print", false},
        {"screen, print", true},
        {"only screen and (min-width: 1024px)", true},
        {"only screen and (max-width: 600px)", false},
        {"(max-width:767px)", false},
        {"(min-width: 768px) and (max-width: 1400px)", true},
        {"screen and (min-width: 90em)", false}, // 1440px
        {"screen and (max-width: 85.4em)", true}, // 1366.4px
        {"(orientation: portrait)", false},
        {"(orientation: landscape)", true},
        {"not print", true},
        {"not screen and (max-width: 600px)", true},
        {"not all and (monochrome)", true},
        {"(width >= 1200px)", true},
        {"(400px <= width <= 700px)", false},
        {"(min-aspect-ratio: 16/10)", true},
        {"(hover: hover) and (pointer: fine)", true},
        {"(pointer: coarse)", false},
        {"(prefers-color-scheme: dark)", false},
        {"(min-resolution: 2dppx)", false},
        {"(-webkit-min-device-pixel-ratio: 2)", false}, // unknown: does not apply
        {"(max-width: 600px), (min-width: 1200px)", true},
        {"(not (hover))", false},
        {"(scripting: none)", true},
        {"tv", false},
        {"screen and", false},
        {"(min-width: 600px", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appliesToDesktopScreen(QString::fromUtf8(c.media)), c.applies) << c.media;
}

// A responsive page that shows a mobile line and hides its table on small screens shows the
// table, as a desktop browser does; a style sheet for print is not applied.
TEST(MediaQueryTest, AResponsivePageShowsWhatADesktopShows)
{
    const auto book = workbookFromHtml(
        "<style>.mobile{display:none} @media (max-width:600px){.mobile{display:block} table{display:none}}</style>"
        "<style media=print>td{display:none}</style>"
        "<p class=mobile>Rotate your phone to see the table</p><table><tr><td>Total</td><td>12</td></tr></table>",
        "responsive.htm");
    const SheetModel &sheet = *book->sheet(0);
    EXPECT_EQ(sheet.cell(0, 0).text, "Total");
    EXPECT_EQ(sheet.cell(0, 1).number, 12);
    EXPECT_TRUE(sheet.hiddenRows().empty());
    EXPECT_FALSE(sheet.cell(1, 0).isUsed());
}
