// What the style resolver reads from an element's tag, class rules, inline style and attributes.
#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/style_resolver.h"

#include <gumbo.h>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// The first element with `tag` in the parsed `html`, resolved with the document's own rules.
ElementStyle resolveFirst(const char *html, GumboTag tag)
{
    GumboOutput *output = gumbo_parse(html);
    const GumboNode *found = nullptr;
    html::walk(
        output->document,
        [&](const GumboNode *e) {
            if (!found && e->v.element.tag == tag)
                found = e;
            return !found;
        },
        [](const GumboNode *) {}, [](const GumboNode *) {});
    EXPECT_TRUE(found);
    const ElementStyle style = StyleResolver::forDocument(output->document).resolve(found);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return style;
}

TEST(StyleResolverTest, InlineStyleOverridesClassRulesAndTagsSetTheBase)
{
    const ElementStyle style = resolveFirst(
        "<style>.num { color: #ff0000; mso-number-format:'0\\.00'; text-align: right } td.pale { background: #eeeeee }</style>"
        "<table><tr><td class='num pale' style='color: blue; font-weight: 400' width=80 x:num='1.5'>x</td></tr></table>",
        GUMBO_TAG_TD);
    EXPECT_FALSE(style.hidden);
    EXPECT_EQ(style.color, 0x0000FF);
    EXPECT_EQ(style.bold, false);
    EXPECT_EQ(style.box.align, HAlign::Right);
    EXPECT_EQ(style.box.fill, 0xEEEEEE);
    EXPECT_EQ(style.widthPixels, 80.0);
    EXPECT_EQ(style.msoNumberFormat, "'0\\.00'");
    EXPECT_EQ(style.xNum, "1.5");
    EXPECT_FALSE(style.xBool);

    RunStyle outer;
    outer.italic = true;
    const RunStyle look = resolveFirst("<table><tr><th style='text-decoration: underline'>h</th></tr></table>", GUMBO_TAG_TH).runStyle(outer);
    EXPECT_TRUE(look.bold); // from the tag
    EXPECT_TRUE(look.italic); // from the parent
    EXPECT_TRUE(look.underline);
}

TEST(StyleResolverTest, ValuesCssDoesNotKnowAreIgnored)
{
    // Spreadsheets write "text-align: general" for every cell; browsers skip it and keep align=.
    const ElementStyle style = resolveFirst(
        "<style>td { text-align: general; color: no-such-colour; background: none }</style>"
        "<table><tr><td align=right bgcolor=#ffff00>x</td></tr></table>",
        GUMBO_TAG_TD);
    EXPECT_EQ(style.box.align, HAlign::Right);
    EXPECT_EQ(style.box.fill, 0xFFFF00);
    EXPECT_FALSE(style.color);
}

TEST(StyleResolverTest, HiddenElementsAndLinks)
{
    struct Case
    {
        const char *html;
        GumboTag tag;
        bool hidden;
    } cases[] = {
        {"<p><span style='display:none'>x</span></p>", GUMBO_TAG_SPAN, true},
        {"<style>.gone{DISPLAY: NONE}</style><p><span class='gone'>x</span></p>", GUMBO_TAG_SPAN, true},
        {"<p><span hidden>x</span></p>", GUMBO_TAG_SPAN, true},
        {"<p><script>x</script></p>", GUMBO_TAG_SCRIPT, true},
        {"<p><span style='display:inline'>x</span></p>", GUMBO_TAG_SPAN, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveFirst(c.html, c.tag).hidden, c.hidden) << c.html;
    EXPECT_EQ(resolveFirst("<a href='  https://example.test/a  '>x</a>", GUMBO_TAG_A).link, "https://example.test/a");
    EXPECT_TRUE(resolveFirst("<b href='https://example.test/'>x</b>", GUMBO_TAG_B).link.isEmpty());
}

} // namespace
