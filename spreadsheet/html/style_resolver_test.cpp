// What the style resolver reads from an element's tag, class rules, inline style and attributes.
#include "spreadsheet/html/html_document.h"
#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/style_resolver.h"

#include <gumbo.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace spreadsheet;

namespace {

// The first element with `tag` in the parsed `html`, resolved with the document's own rules.
ElementStyle resolveFirst(const char *html, GumboTag tag)
{
    const html::HtmlDocument document{QByteArray(html)};
    const html::Node *found = nullptr;
    html::walk(
        document.root(),
        [&](const html::Node *e) {
            if (!found && e->tag() == tag)
                found = e;
            return !found;
        },
        [](const html::Node *) {}, [](const html::Node *) {});
    EXPECT_TRUE(found);
    const ElementStyle style = StyleResolver::forDocument(document.root()).resolve(found);
    return style;
}

// Every <td> in the parsed `html`, in document order, resolved by one resolver, as a page's cells are.
std::vector<ElementStyle> resolveCells(const char *html)
{
    const html::HtmlDocument document{QByteArray(html)};
    const StyleResolver resolver = StyleResolver::forDocument(document.root());
    std::vector<ElementStyle> cells;
    html::walk(
        document.root(),
        [&](const html::Node *e) {
            if (e->tag() == GUMBO_TAG_TD)
                cells.push_back(resolver.resolve(e));
            return true;
        },
        [](const html::Node *) {}, [](const html::Node *) {});
    return cells;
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

// How align= and text-align name the alignment, in any letter case and spacing.
TEST(StyleResolverTest, AlignmentWords)
{
    const struct
    {
        const char *cells;
        std::optional<HAlign> expected;
    } cases[] = {
        {"<td align=left>x<td align=START>x<td style='text-align: Left '>x", HAlign::Left},
        {"<td align=center>x<td align=Middle>x<td style='text-align:CENTER'>x", HAlign::Center},
        {"<td align=' right '>x<td align=end>x<td align=RiGhT>x", HAlign::Right},
        {"<td align=justify>x<td style='text-align: JUSTIFY'>x", HAlign::Justify},
        // Letters outside ASCII never make one of the words: U+0130 lowers to "i" and a dot above.
        {"<td align=leftish>x<td align=''>x<td align=general>x<td align=justify-all>x<td align='\xc5\xbftart'>x"
         "<td align='r\xc4\xb0ght'>x",
         std::nullopt},
    };
    for (const auto &c : cases) {
        const std::string html = std::string("<table><tr>") + c.cells + "</tr></table>";
        for (const ElementStyle &cell : resolveCells(html.c_str()))
            EXPECT_EQ(cell.box.align, c.expected) << c.cells;
    }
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

TEST(StyleResolverTest, EveryAttributeOfACellIsReadWhateverItsCaseAndPlace)
{
    const std::vector<ElementStyle> cells = resolveCells(
        "<style>.a { font-weight: 700 } .b { font-style: italic } #c { color: #00ff00 }</style><table><tr>"
        "<td SDNUM='1033;0;0.00' X:NUM='2.5' Width=40 Align=center BGCOLOR=#102030 SdVal='7' x:str Class='a'>x</td>"
        "<td class='\ta\n  b ' x:bool='TRUE' id=c>y</td>"
        "<td x:num='1' x:num='2' style='font-weight: 700'>z</td>"
        "</tr></table>");
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].sdNum, "1033;0;0.00");
    EXPECT_EQ(cells[0].xNum, "2.5");
    EXPECT_EQ(cells[0].widthPixels, 40.0);
    EXPECT_EQ(cells[0].box.align, HAlign::Center);
    EXPECT_EQ(cells[0].box.fill, 0x102030);
    EXPECT_EQ(cells[0].sdVal, "7");
    EXPECT_TRUE(cells[0].xStr);
    EXPECT_EQ(cells[0].bold, true);
    EXPECT_FALSE(cells[0].italic);
    // Classes apart by any white space, and a rule for the id.
    EXPECT_EQ(cells[1].bold, true);
    EXPECT_EQ(cells[1].italic, true);
    EXPECT_EQ(cells[1].color, 0x00FF00);
    EXPECT_EQ(cells[1].xBool, "TRUE");
    EXPECT_FALSE(cells[1].xNum);
    EXPECT_FALSE(cells[1].xStr);
    // A repeated attribute counts once, as the parser keeps the first; the same look from an
    // inline style as from a rule.
    EXPECT_EQ(cells[2].xNum, "1");
    EXPECT_EQ(cells[2].bold, true);
    EXPECT_FALSE(cells[2].italic);
}

TEST(StyleResolverTest, CellsAlikeInRulesOrInlineStyleShareNothingElse)
{
    // Each combination of matching rules and inline style is cascaded once and then reused: the
    // combinations must be told apart exactly, here by the rules alone, the inline style alone,
    // and rules whose places differ only in their order in the sheet.
    const std::vector<ElementStyle> cells = resolveCells(
        "<style>.r { color: #ff0000 } .g { color: #00ff00 } .u { text-decoration: underline }</style><table><tr>"
        "<td class=r>1</td><td class=g>2</td><td class=r style='color: #0000ff'>3</td>"
        "<td class='g r'>4</td><td class='r g'>5</td><td class=u>6</td><td class=r>7</td><td>8</td>"
        "</tr></table>");
    const std::optional<std::int32_t> colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00, 0x00FF00, std::nullopt,
                                                  0xFF0000, std::nullopt};
    ASSERT_EQ(cells.size(), std::size(colors));
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].color, colors[i]) << "cell " << i + 1;
    EXPECT_EQ(cells[5].underline, true);
    EXPECT_FALSE(cells[0].underline);
}

} // namespace
