// What a cell's markup and shown text make of its value.
#include "spreadsheet/html/value_rules.h"

#include <gtest/gtest.h>

#include <optional>

using namespace spreadsheet;

namespace {

// A present but empty xNum is an x:num without a value and makes the rule read the shown text as a
// number, unlike nullopt, which leaves the text to the automatic rule.
struct Case
{
    const char *name;
    std::optional<QString> xNum;
    QString msoNumberFormat; // as written in the style
    QString text;            // the cell's shown text
    QString expected;        // "n:VALUE FORMAT" for a number, "t:TEXT" for a text
};

QString describe(const Cell &cell)
{
    // Seventeen significant digits tell any two doubles apart, so 0.1 shows as
    // 0.10000000000000001; with no number format the description ends in a bare space, as in "n:15
    // ".
    if (cell.kind == CellKind::Number)
        return QStringLiteral("n:%1 %2").arg(QString::number(cell.number, 'g', 17), formatOf(cell.format).numberFormat);
    // Every kind other than Number is described by its text field.
    return QStringLiteral("t:") + cell.text;
}

Cell cellOf(const Case &c)
{
    ElementStyle style;
    style.xNum = c.xNum;
    style.msoNumberFormat = c.msoNumberFormat;
    // Each case starts from an empty CellFormat, a default run look and no link, with tableIsText
    // false and no memo, so only x:num and the number format steer the rule.
    return cellFor(TextItem{c.text, RunStyle(), QString()}, CellFormat(), valueRuleOf(style, false));
}

// Traced: "1,5" is no invariant number, so the rule stays Automatic and the shown text decides,
// giving text for "1,5" and 15 for "15"; "1.8e308" overflows a double and falls back the same way.
const Case kMarkupCases[] = {
    {"x:num gives the value", QString("1234.5"), "", "1,234.50", "n:1234.5 "},
    {"x:num with an exponent", QString("1.5E-3"), "", "0.0015", "n:0.0015 "},
    {"empty x:num reads the text", QString(""), "", "12%", "n:0.12 "},
    {"empty x:num, a percentage is its decimal", QString(""), "", "11.69%", "n:0.1169 "},
    {"x:num not in the invariant form falls back to the text", QString("1,5"), "", "1,5", "t:1,5"},
    {"... which may still be a number", QString("1,5"), "", "15", "n:15 "},
    {"x:num of words falls back to the text", QString("n/a"), "", "n/a", "t:n/a"},
    {"the number format comes with the number", QString("0.25"), "0%", "25%", "n:0.25 0%"},
    {"an empty x:num over text that is no number keeps the text", QString(""), "", "—", "t:—"},
    {"an empty x:num over a currency text", QString(""), "", "$1,630", "n:1630 \"$\"#,##0"},
    {"accounting text through the cell's format", std::nullopt, "\"_\\(\\0022$\\0022* #,##0_\\)\"",
     "\u00a0$\u00a0\u00a0 1,630 ", "n:1630 _(\"$\"* #,##0_)"},
    {"currency text whose format shows another currency stays text", std::nullopt, "\"\\0022€\\0022#,##0\"", "$5",
     "t:$5"},
    {"plain currency text", std::nullopt, "", "(1,234)", "n:-1234 #,##0;\"(\"#,##0\")\""},
    {"x:num is rounded to the nearest double", QString(" 0.1 "), "", "0.1", "n:0.10000000000000001 "},
    {"x:num of thirty digits", QString("123456789012345678901234567890"), "", "1E+29",
     "n:1.2345678901234568e+29 "},
    {"x:num of the least double", QString("4.9E-324"), "", "0", "n:4.9406564584124654e-324 "},
    {"x:num past the largest double says nothing", QString("1.8e308"), "", "n/a", "t:n/a"},
    {"x:num too small for a double says nothing", QString("1e-400"), "", "n/a", "t:n/a"},
    {"x:num with a plus sign", QString("+5"), "", "5", "n:5 "},
    {"x:num with two signs says nothing", QString("+-5"), "", "n/a", "t:n/a"},
    {"an empty x:num over a negative percentage", QString(""), "", "-1.5%", "n:-0.014999999999999999 "},
    {"an empty x:num over two signs keeps the text", QString(""), "", "--5", "t:--5"},
};

TEST(ValueRulesTest, SpreadsheetMarkupDecidesTheValue)
{
    // The case name is streamed into any failure so the failing row is named.
    for (const Case &c : kMarkupCases)
        EXPECT_EQ(describe(cellOf(c)), c.expected) << c.name;
}

TEST(ValueRulesTest, MsoEscapesAreFourHexDigitsOnPagesASpreadsheetMade)
{
    using enum MsoEscapes;
    // Under Css an escape takes up to six hex digits and eats one following space, so \0022d
    // becomes the single character 0x022D and \0022 0 loses its space; FourHexDigits stops after
    // four digits and keeps both.
    const struct
    {
        const char *written;
        MsoEscapes escapes;
        QString expected;
    } cases[] = {
        {R"("m\0022月\0022d\0022日\0022")", FourHexDigits, R"(m"月"d"日")"},
        {R"("m\0022月\0022d\0022日\0022")", Css, QString(R"(m"月)") + QChar(0x022D) + R"("日")"},
        {R"("\0022$\0022* \#\,\#\#0")", FourHexDigits, R"("$"* #,##0)"},
        {R"("\0022$\0022* \#\,\#\#0")", Css, R"("$"* #,##0)"},
        {R"("\0022 0")", FourHexDigits, R"(" 0)"}, // the space after the digits is the format's
        {R"("\0022 0")", Css, R"("0)"},
        {R"("_ \0022\00A5\0022* \#\,\#\#0_ ")", FourHexDigits, R"(_ "¥"* #,##0_ )"},
        {R"("\00220")", FourHexDigits, R"("0)"},
        {R"("\22 0")", Css, R"("0)"},
        {R"("\D800\0000x")", FourHexDigits, QString(2, QChar(0xFFFD)) + u'x'}, // no character has those codes
        {R"("0\.0\%")", FourHexDigits, "0.0%"},
        {R"(\@)", FourHexDigits, "@"},
    };
    // The written formats hold non-ASCII characters in narrow literals, hence the UTF-8 reading.
    for (const auto &c : cases)
        EXPECT_EQ(numberFormatFromMso(QString::fromUtf8(c.written), c.escapes), c.expected) << c.written;
}

// Numbers as people write them, and the value and format markup of an office suite's pages.
TEST(ValueRulesTest, WrittenNumbersAndOfficeSuiteMarkup)
{
    // sdVal and sdNum act as x:num and mso-number-format do; an empty optional or string means the
    // attribute is absent, and xNum wins over sdVal when both are set.
    const struct
    {
        const char *name;
        QString msoNumberFormat;
        std::optional<QString> sdVal;
        QString sdNum;
        std::optional<QString> xNum;
        QString text;
        QString expected;
    } cases[] = {
        {"a no-break space after a count", "", {}, "", {}, "95,359\u00a0", "n:95359 #,##0"},
        {"no-break spaces before it", "", {}, "", {}, "\u00a0\u00a042", "n:42 "},
        {"a narrow no-break space after a percentage", "", {}, "", {}, "12.5%\u202f", "n:0.125 0.0%"},
        {"space-grouped digits under a grouping format", "\"\\#\\,\\#\\#0\\.00\"", {}, "", {}, "396 893.50",
         "n:396893.5 #,##0.00"},
        {"narrow-no-break-space groups", "\"\\#\\,\\#\\#0\\.00\"", {}, "", {}, "1\u202f396\u202f893.50",
         "n:1396893.5 #,##0.00"},
        {"space groups without a grouping format stay text", "", {}, "", {}, "396 893.50", "t:396 893.50"},
        {"... and under a format that does not group", "0.00", {}, "", {}, "396 893.50", "t:396 893.50"},
        {"space groups that are not threes stay text", "\"\\#\\,\\#\\#0\\.00\"", {}, "", {}, "39 6893.50",
         "t:39 6893.50"},
        {"a decimal comma is not taken for a group", "\"\\#\\,\\#\\#0\\.00\"", {}, "", {}, "1 234,50",
         "t:1 234,50"},
        {"a quoted comma does not group", "\"0\\0022,\\0022\"", {}, "", {}, "396 893", "t:396 893"},
        {"sdval and sdnum as x:num and a format", "", QString("0.0104151399729185"), "1033;0;0.00%", {}, "1.04%",
         "n:0.0104151399729185 0.00%"},
        {"sdnum of a German date", "", QString("42005"), "1031;1031;TT.MM.JJ", {}, "01.01.15", "n:42005 dd.mm.yy"},
        {"sdnum without sdval formats the text's number", "", {}, "1033;0;#,##0.00", {}, "1,234.50",
         "n:1234.5 #,##0.00"},
        {"sdnum General is no format", "", QString("1234"), "1033;0;General", {}, "1,234", "n:1234 "},
        {"sdnum of text keeps the text", "", {}, "1033;0;@", {}, "007", "t:007"},
        {"mso-number-format comes before sdnum", "0.0", QString("2.5"), "1033;0;0.00", {}, "2.5", "n:2.5 0.0"},
        {"x:num comes before sdval", "", QString("7"), "", QString("8"), "8", "n:8 "},
        {"a bare x:num over a decimal comma", "", {}, "", QString(""), "1,23", "n:1.23 "},
        {"a bare x:num over periods grouping", "", {}, "", QString(""), "1.234,50", "n:1234.5 "},
        {"a bare x:num over commas grouping", "", {}, "", QString(""), "1,234", "n:1234 "},
        {"a bare x:num over spaces grouping", "", {}, "", QString(""), "-1\u00a0234,5", "n:-1234.5 "},
        {"a bare x:num over a decimal period", "", {}, "", QString(""), "1.234", "n:1.234 "},
        {"a bare x:num over groups that fit neither reading", "", {}, "", QString(""), "1,2.3", "t:1,2.3"},
        {"a bare x:num over mixed groups", "", {}, "", QString(""), "1,234.567,8", "t:1,234.567,8"},
    };
    // Traced: "95,359" with a trailing no-break space is no number as written, so automaticCell
    // trims it and reads "95,359", whose grouping gives #,##0. Under #,##0.00 a comma after #
    // groups thousands, so a space between two digits in "396 893.50" becomes a comma; "39
    // 6893.50" becomes "39,6893.50", which is still no number, so the text stays.
    for (const auto &c : cases) {
        ElementStyle style;
        style.msoNumberFormat = c.msoNumberFormat;
        style.sdVal = c.sdVal;
        // A General format, in any letter case, is cleared, which is why "sdnum General is no
        // format" yields 1234 with an empty format.
        style.sdNum = c.sdNum;
        style.xNum = c.xNum;
        // With sdnum "1033;0;@" the format reads as @, which makes the rule Text and is then
        // cleared, so "007" keeps its leading zeros.
        const Cell cell = cellFor(TextItem{c.text, RunStyle(), QString()}, CellFormat(), valueRuleOf(style, false));
        EXPECT_EQ(describe(cell), c.expected) << c.name;
    }
}

} // namespace
