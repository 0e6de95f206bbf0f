/*
 * Tests parseExactNumber against a table of accepted and rejected spellings, checks that
 * percentages read exactly, compares random spellings with from_chars reading the same digits, and
 * checks what cellFromText keeps.
 */
#include "spreadsheet/model/cell_value.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>

using namespace spreadsheet;

namespace {

// value and numberFormat are checked only when isNumber is true.
struct Case
{
    const char *text;
    bool isNumber;
    double value;
    const char *numberFormat;
};

// The rejected spellings each lose something if read as numbers: a leading zero ("007"), a 16th
// significant digit ("4111111111111111"), a group that is not three digits long ("1,23"), a sign
// that would not show ("+5", "-0"), or digits that are not ASCII ("１２").
const Case kCases[] = {
    {"0", true, 0, ""},
    {"42", true, 42, ""},
    {"-17", true, -17, ""},
    {"3.25", true, 3.25, ""},
    {"0.5", true, 0.5, ""},
    {"1,234", true, 1234, "#,##0"},
    {"1,234,567.89", true, 1234567.89, "#,##0.00"},
    {"1.50", true, 1.5, "0.00"},
    {"12.5%", true, 0.125, "0.0%"},
    {"50%", true, 0.5, "0%"},
    {"123456789012345", true, 123456789012345.0, ""},
    // Kept as text: the number would show differently.
    {"007", false, 0, ""},
    {"02134", false, 0, ""},
    {"4111111111111111", false, 0, ""},
    {"12345678901234567890", false, 0, ""},
    {"1234567890.123456", false, 0, ""},
    {"+5", false, 0, ""},
    {"-0", false, 0, ""},
    {"1,23", false, 0, ""},
    {"12,345,67", false, 0, ""},
    {"1234,567", false, 0, ""},
    {",123", false, 0, ""},
    {"1.", false, 0, ""},
    {".5", false, 0, ""},
    {"1e5", false, 0, ""},
    {"1 000", false, 0, ""},
    {" 12", false, 0, ""},
    {"12 ", false, 0, ""},
    {"", false, 0, ""},
    {"-", false, 0, ""},
    {"%", false, 0, ""},
    {"abc", false, 0, ""},
    {"１２", false, 0, ""},
};

TEST(CellValueTest, TextBecomesANumberOnlyWhenNothingIsLost)
{
    for (const Case &c : kCases) {
        const auto parsed = parseExactNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.isNumber) << c.text;
        if (parsed) {
            // DOUBLE_EQ allows a few units of difference; the exact readings are checked by the
            // tests below.
            EXPECT_DOUBLE_EQ(parsed->value, c.value) << c.text;
            EXPECT_EQ(parsed->numberFormat.toStdString(), c.numberFormat) << c.text;
        }
    }
}

TEST(CellValueTest, PercentagesAreTheNearestDoubleToTheirDecimal)
{
    // Dividing 11.69 by 100 gives 0.11689999999999999, one step below 0.1169.
    const std::pair<const char *, double> cases[] = {{"11.69%", 0.1169}, {"0.7%", 0.007}, {"-3.30%", -0.033},
                                                     {"1,234.5%", 12.345}};
    for (const auto &[text, value] : cases) {
        const auto parsed = parseExactNumber(QString::fromLatin1(text));
        ASSERT_TRUE(parsed) << text;
        // Exact equality is needed here, because a result one step off would still pass
        // EXPECT_DOUBLE_EQ.
        EXPECT_EQ(parsed->value, value) << text;
    }
    EXPECT_EQ(parseExactNumber(u"-3.30%")->numberFormat, QStringLiteral("0.00%"));
}

// Every number of up to 15 digits reads as the double nearest to its decimal, as the general
// reading of the same digits gives it: grouped or not, with a sign, many decimals or a percent.
TEST(CellValueTest, NumbersReadAsTheNearestDoubleToTheirDecimal)
{
    // A fixed seed makes any failure reproduce.
    std::mt19937_64 random(1213);
    for (int i = 0; i < 200000; ++i) {
        // The first integer digit is 1-9, so the integer part has no leading zero unless it is set
        // to "0" below.
        const int intDigits = 1 + int(random() % 9);
        const int decimals = int(random() % 20);
        std::string plain = std::to_string(1 + random() % 9);
        for (int d = 1; d < intDigits; ++d)
            plain += char('0' + random() % 10);
        std::string text = plain;
        // A comma goes before each digit whose distance from the end is a multiple of three, so
        // "1234567" becomes "1,234,567". `plain` stays ungrouped for from_chars.
        if (random() % 3 == 0) { // grouped in threes
            text.clear();
            for (std::size_t d = 0; d < plain.size(); ++d) {
                if (d > 0 && (plain.size() - d) % 3 == 0)
                    text += ',';
                text += plain[d];
            }
        }
        if (decimals > 0) {
            std::string fraction;
            // Leading zeros in the fraction do not count as significant when the integer part is
            // 0, so long fractions can stay within 15 digits.
            const int zeros = int(random() % 12); // zeros first, as in 0.000012
            for (int d = 0; d < decimals; ++d)
                fraction += d < zeros ? '0' : char('0' + random() % 10);
            if (plain == "1" && random() % 2 == 0)
                plain = text = "0";
            plain += "." + fraction;
            text += "." + fraction;
        }
        const bool percent = random() % 4 == 0;
        const bool negative = random() % 3 == 0;
        const std::string spelled = (negative ? "-" : "") + text + (percent ? "%" : "");
        // The reference reading is the same digits ungrouped, with a percent written as "e-2",
        // parsed by from_chars.
        std::string general = (negative ? "-" : "") + plain + (percent ? "e-2" : "");
        double expected = 0;
        std::from_chars(general.data(), general.data() + general.size(), expected);
        const auto parsed = parseExactNumber(QString::fromLatin1(spelled));
        // Counts significant digits the way parseExactNumber does: from the first non-zero digit
        // on, trailing decimal zeros included, with the point skipped.
        std::size_t significant = 0;
        bool started = false;
        for (char c : plain) {
            if (c == '.')
                continue;
            started = started || c != '0';
            significant += started ? 1 : 0;
        }
        // Above 15 digits the parser must refuse. A value of zero is skipped because a signed zero
        // is refused while an unsigned one is not.
        if (significant > 15 || expected == 0) {
            EXPECT_FALSE(parsed && significant > 15) << spelled;
            continue;
        }
        ASSERT_TRUE(parsed) << spelled;
        ASSERT_EQ(parsed->value, expected) << spelled;
    }
}

TEST(CellValueTest, CellKeepsTextOrNumberWithItsFormat)
{
    EXPECT_EQ(cellFromText("007"), Cell::ofText("007"));
    EXPECT_EQ(cellFromText("12"), Cell::ofNumber(12));
    CellFormat bold;
    bold.bold = true;
    const Cell grouped = cellFromText("1,000", bold);
    EXPECT_EQ(grouped.kind, CellKind::Number);
    EXPECT_TRUE(formatOf(grouped.format).bold);
    EXPECT_EQ(formatOf(grouped.format).numberFormat, "#,##0");
    // The default format interns to kDefaultFormat, so an empty text gives an unused cell.
    EXPECT_FALSE(cellFromText("").isUsed());
}

} // namespace
