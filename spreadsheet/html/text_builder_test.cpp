/*
 * Checks that appendWholeText, which takes a text that needs no collapsing as it is, gives the
 * same text, link and style as appendText. It tries texts with edge, doubled, tab and newline
 * white space, after nothing, after text ending in a space and after text without one. It also
 * tries each case after a line break, where the builder is not empty and the whole-text path
 * cannot apply.
 */
#include "spreadsheet/html/text_builder.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

// A whole text taken without a copy reads the same as the text appended piece by piece.
TEST(TextBuilderTest, WholeTextsCollapseAsAnyText)
{
    const QString texts[] = {"Item 5", " Item", "Item ", "a  b", "a\tb", "x", "", " ", "a b c", "a\n", "\nb", "1,250.50"};
    const RunStyle bold{true, false, false, 0x112233};
    // "head " leaves a space pending, while "head" joins straight onto the text, as in "headItem
    // 5".
    for (const QString &before : {QString(), QStringLiteral("head "), QStringLiteral("head")}) {
        for (const QString &text : texts) {
            for (const bool lineBreakFirst : {false, true}) {
                SCOPED_TRACE(("[" + before + "][" + text + "]").toStdString() + (lineBreakFirst ? " after a break" : ""));
                TextBuilder whole;
                TextBuilder pieces;
                for (TextBuilder *b : {&whole, &pieces}) {
                    if (lineBreakFirst)
                        b->lineBreak();
                    if (!before.isEmpty())
                        b->appendText(before);
                }
                whole.appendWholeText(text, bold, QStringLiteral("https://example.com/"));
                pieces.appendText(QStringView(text), bold, QStringLiteral("https://example.com/"));
                // The appended " tail" shows whether both builders were left with the same pending
                // space and the same line-has-text state.
                whole.appendText(u" tail");
                pieces.appendText(u" tail");
                const TextBuilder::Line a = whole.takeAll();
                const TextBuilder::Line b = pieces.takeAll();
                EXPECT_EQ(a.text, b.text);
                EXPECT_EQ(a.link, b.link);
                const RunStyle sa = a.style.common();
                const RunStyle sb = b.style.common();
                // Only the four look fields are compared; whiteSpace is left out.
                EXPECT_EQ(std::tie(sa.bold, sa.italic, sa.underline, sa.color), std::tie(sb.bold, sb.italic, sb.underline, sb.color));
            }
        }
    }
}
