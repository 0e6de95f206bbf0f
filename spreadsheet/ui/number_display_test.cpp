/*
 * Checks formatNumber and displayText against expected screen text, including number formats with
 * several sections, quoted literals, padding and currency, and that texts read by
 * parseDisplayedNumber show again unchanged.
 */
#include "spreadsheet/ui/number_display.h"
#include "spreadsheet/model/displayed_number.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

TEST(NumberDisplayTest, NumbersReadThroughTheirFormat)
{
    // 0.1 + 0.2 shows 0.3 through 15 significant digits; -0.001 in "0.00" rounds to 0.00 and so
    // loses its minus.
    const std::tuple<double, const char *, const char *> cases[] = {
        {42, "", "42"},           {0.1 + 0.2, "", "0.3"},          {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"}, {0.125, "0.0%", "12.5%"}, {0.5, "0%", "50%"},
        {1.5, "0.00", "1.50"},    {-0.001, "0.00", "0.00"},        {123456789012345.0, "", "123456789012345"},
    };
    for (const auto &[value, format, shown] : cases)
        EXPECT_EQ(formatNumber(value, format), shown) << format;
    EXPECT_EQ(displayText(Cell::ofBoolean(true)), "TRUE");
    EXPECT_EQ(displayText(Cell::ofText("007")), "007");
}

TEST(NumberDisplayTest, SectionsLiteralsAndPadding)
{
    const QString accounting = QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"??_);_(@_)");
    const std::tuple<double, QString, const char *> cases[] = {
        {1630, accounting, " $1,630 "},
        {-1234, accounting, " $(1,234)"},
        {0, accounting, " $-   "},
        {-5, "0.00", "-5.00"},
        {-5, "[Red]0.00", "-5.00"},
        {12.5, "[$€-407] #,##0.00", "€ 12.50"},
        {3, "0\" items\"", "3 items"},
        {0.25, "0%;(0%)", "25%"},
    };
    for (const auto &[value, format, shown] : cases)
        EXPECT_EQ(formatNumber(value, format), QString::fromUtf8(shown)) << format.toStdString();
}

TEST(NumberDisplayTest, CurrencyTextsReadBackShowAsTheyWereWritten)
{
    for (const char *text : {"$1,630", "$1,630.50", "(1,234)", "-$5.00", "$-5.00", "1,630 €", "€ 12", "5$",
                             "£1,234,567.891", "(€ 12.00)"}) {
        // The value and format parsed from each text must format back to that same text.
        const auto parsed = parseDisplayedNumber(QString::fromUtf8(text), u"");
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(formatNumber(parsed->value, parsed->numberFormat), QString::fromUtf8(text)) << text;
    }
}
