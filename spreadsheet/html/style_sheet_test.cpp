// Which declarations of a style sheet reach an element, and which one wins.
#include "spreadsheet/html/html_document.h"
#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/style_sheet.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

struct Case
{
    const char *name;
    const char *css;
    const char *html; // the element looked at has the attribute data-t
    const char *color; // what "color" comes to; "" when nothing sets it
};

const Case kCases[] = {
    {"element", "td { color: red }", "<table><tr><td data-t>x</td></tr></table>", "red"},
    {"class", ".a { color: red }", "<p class='b a' data-t>x</p>", "red"},
    {"class missing", ".c { color: red }", "<p class='b a' data-t>x</p>", ""},
    {"classes all needed", ".a.c { color: red }", "<p class='a' data-t>x</p>", ""},
    {"id", "#loss_share { color: red }", "<p id=loss_share data-t>x</p>", "red"},
    {"element with id", "th#n { color: red } td#n { color: blue }", "<table><tr><th id=n data-t>x</th></tr></table>", "red"},
    {"descendant", "table .v { color: red }", "<table><tr><td><span class=v data-t>x</span></td></tr></table>", "red"},
    {"descendant not there", "ul .v { color: red }", "<div><span class=v data-t>x</span></div>", ""},
    {"child", "div > span { color: red }", "<div><span data-t>x</span></div>", "red"},
    {"child, not grandchild", "div > span { color: red }", "<div><b><span data-t>x</span></b></div>", ""},
    {"child found past a nearer match", "section > div span { color: red }",
     "<section><div><div><span data-t>x</span></div></div></section>", "red"},
    {"universal", "* { color: red }", "<p data-t>x</p>", "red"},
    {"id beats classes", "#i { color: red } .a.b.c { color: blue }", "<p id=i class='a b c' data-t>x</p>", "red"},
    {"class beats element, whatever the order", ".a { color: red } p { color: blue }", "<p class=a data-t>x</p>", "red"},
    {"later wins at equal weight", ".a { color: red } .b { color: blue }", "<p class='b a' data-t>x</p>", "blue"},
    {"inline beats rules", "#i { color: red }", "<p id=i style='color: blue' data-t>x</p>", "blue"},
    {"important beats inline", ".a { color: red !important }", "<p class=a style='color: blue' data-t>x</p>", "red"},
    {"important inline beats important rules", ".a { color: red ! important }",
     "<p class=a style='color: blue !important' data-t>x</p>", "blue"},
    {"selector list", "h1, .a, #x { color: red }", "<p class=a data-t>x</p>", "red"},
    {"unread selectors match nothing", "p[title] { color: red } p:first-child { color: red } b + p { color: red }",
     "<b></b><p title=t data-t>x</p>", ""},
    {"... without spoiling the rest of the list", "p:hover, p.a { color: red }", "<p class=a data-t>x</p>", "red"},
    {"screen media apply", "@media screen and (min-width: 10px) { .a { color: red } }", "<p class=a data-t>x</p>", "red"},
    {"print media do not", "@media print { .a { color: red } } .a { color: blue } @media print { .a { color: green } }",
     "<p class=a data-t>x</p>", "blue"},
    {"other at-rules are skipped", "@page { margin: 1in } @font-face { src: x } .a { color: red }",
     "<p class=a data-t>x</p>", "red"},
    {"comments and old-page wrappers", "<!-- /* .a { color: blue } */ .a { color: red } -->", "<p class=a data-t>x</p>", "red"},
    {"quoted braces and semicolons", ".a { mso-number-format: \"0;{0}\"; color: red }", "<p class=a data-t>x</p>", "red"},
    {"unknown element names", "custom-thing p { color: red }", "<p data-t>x</p>", ""},
};

// The first element carrying data-t.
const html::Node *target(const html::Node *root)
{
    const html::Node *found = nullptr;
    html::walk(
        root,
        [&](const html::Node *e) {
            if (!found && html::hasAttribute(e, "data-t"))
                found = e;
            return !found;
        },
        [](const html::Node *) {}, [](const html::Node *) {});
    return found;
}

TEST(StyleSheetTest, SelectorsAndTheCascade)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const html::HtmlDocument document{QByteArray(c.html)};
        const html::Node *element = target(document.root());
        ASSERT_TRUE(element);
        const StyleSheet sheet = StyleSheet::parse(QString::fromUtf8(c.css));
        const Declarations d = sheet.cascade(element, html::attribute(element, "style")).declarations;
        EXPECT_EQ(d.value("color"), QString::fromUtf8(c.color));
    }
}

// Few matching rules and many take the same order: by weight, then by place in the sheet.
TEST(StyleSheetTest, ManyMatchingRulesKeepTheirOrder)
{
    const html::HtmlDocument document{QByteArray("<p id=i class=a data-t>x</p>")};
    const html::Node *element = target(document.root());
    ASSERT_TRUE(element);
    for (const int count : {3, 40}) {
        SCOPED_TRACE(count);
        // The heaviest rule first, then rules of one weight, the one named last winning among them.
        QString css = QStringLiteral("#i { color: red; background: red }");
        for (int k = 0; k < count; ++k)
            css += QStringLiteral(" .a { background: c%1 } p { color: c%1; font-style: c%1 }").arg(k);
        const Declarations d = StyleSheet::parse(css).cascade(element, QString()).declarations;
        EXPECT_EQ(d.value("color"), "red");
        EXPECT_EQ(d.value("background"), "red");
        EXPECT_EQ(d.value("font-style"), QStringLiteral("c%1").arg(count - 1));
    }
}

TEST(StyleSheetTest, HostileSelectorsStayCheap)
{
    // Many descendant parts against a deep tree: each match gives up after a bounded number of
    // steps instead of trying every way to pair parts with ancestors.
    QByteArray html;
    for (int i = 0; i < 400; ++i)
        html += "<div>";
    html += "<span data-t>x</span>";
    QString css = "section ";
    for (int i = 0; i < StyleSheet::kMaxCompounds - 2; ++i)
        css += "div ";
    css += "span { color: red } ";
    const html::HtmlDocument document{QByteArray(html.constData())};
    const StyleSheet sheet = StyleSheet::parse(css);
    EXPECT_FALSE(sheet.isEmpty());
    EXPECT_EQ(sheet.cascade(target(document.root()), u"").declarations.value("color"), "");

    // More parts than a selector may have, or more classes than a part may have: the rule is
    // not read.
    QString tooLong;
    for (int i = 0; i < StyleSheet::kMaxCompounds + 1; ++i)
        tooLong += "div ";
    EXPECT_TRUE(StyleSheet::parse(tooLong + "{ color: red }").isEmpty());
    EXPECT_TRUE(StyleSheet::parse(QString(".c").repeated(StyleSheet::kMaxClasses + 1) + "{ color: red }").isEmpty());
    EXPECT_FALSE(StyleSheet::parse(QString(".c").repeated(StyleSheet::kMaxClasses) + "{ color: red }").isEmpty());
}

// One element is matched against all the rules that might apply to it within a bounded amount of
// work: thousands of rules that each take their full share leave the rest unmatched.
TEST(StyleSheetTest, AnElementsMatchingIsBoundedAcrossRules)
{
    QByteArray html;
    for (int i = 0; i < 500; ++i)
        html += "<div>";
    html += "<span data-t>x</span>";
    const html::HtmlDocument document{QByteArray(html.constData())};
    QString costly = "section";
    for (int i = 0; i < StyleSheet::kMaxCompounds - 2; ++i)
        costly += " *";
    costly += " span { color: red }\n";
    const StyleSheet cheapFirst = StyleSheet::parse("span { font-weight: bold }\n" + costly.repeated(2000));
    EXPECT_EQ(cheapFirst.cascade(target(document.root()), u"").declarations.value("font-weight"), "bold");
    const StyleSheet cheapLast = StyleSheet::parse(costly.repeated(2000) + "span { font-weight: bold }");
    EXPECT_EQ(cheapLast.cascade(target(document.root()), u"").declarations.value("font-weight"), "");
}

} // namespace
