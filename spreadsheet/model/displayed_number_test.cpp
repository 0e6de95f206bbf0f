// Numbers written out through currency and accounting formats, read back as numbers.
#include "spreadsheet/model/displayed_number.h"

#include <gtest/gtest.h>

#include <optional>

using namespace spreadsheet;

namespace {

const QString kAccounting = QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"??_);_(@_)");

struct Case
{
    const char *text;
    QString cellFormat;
    std::optional<double> value; // nothing: not read as a number
    const char *storedFormat = "";
};

const Case kCases[] = {
    // Without a format of the cell's own: a format made from the text.
    {"$1,630", "", 1630, "\"$\"#,##0"},
    {"$1,630.50", "", 1630.5, "\"$\"#,##0.00"},
    {"(1,234)", "", -1234, "#,##0;\"(\"#,##0\")\""},
    {"-$5.00", "", -5, "\"$\"0.00;\"-$\"0.00"},
    {"$-5.00", "", -5, "\"$\"0.00;\"$-\"0.00"},
    {"1,630 €", "", 1630, "#,##0\" €\""},
    {"€ 12", "", 12, "\"€ \"0"},
    {"5$", "", 5, "0\"$\""},
    {"£1,234,567.891", "", 1234567.891, "\"£\"#,##0.000"},
    // Through the cell's own format, padding and all.
    {"\u00a0$\u00a0\u00a0\u00a0 1,630 ", kAccounting, 1630, ""},
    {"\u00a0$\u00a0\u00a0 (1,234)", kAccounting, -1234, ""},
    {"\u00a0$\u00a0\u00a0\u00a0\u00a0\u00a0\u00a0 -\u00a0\u00a0", kAccounting, 0, ""},
    {"$ 12.50", "\"$\"#,##0.00", 12.5, ""},
    {"12.50\u202f€\u00a0", "#,##0.00\\ \"€\"", 12.5, ""}, // narrow no-break space between number and symbol
    // Not numbers, or not shown the same by any format.
    {"$ -", "", std::nullopt},
    {"$ 1,630", "0.00", std::nullopt},            // the format shows no dollar
    {"€5", "\"$\"#,##0", std::nullopt},           // another currency
    {"(5)", "#,##0", std::nullopt},               // the format has no parentheses
    {"$ 5", "@", std::nullopt},                   // a text format
    {"$ -", "\"$\"#,##0", std::nullopt},          // no dash for zero in the format
    {"$1,63", "", std::nullopt},
    {"$$5", "", std::nullopt},
    {"US$5", "", std::nullopt},
    {"(555) 123", "", std::nullopt},
    {"$007", "", std::nullopt},
    {"($0)", "", std::nullopt},
    {"(5", "", std::nullopt},
    {"-(5)", "", std::nullopt},
    {" $5", "", std::nullopt},
    {"$12%", "", std::nullopt},
    {"$1.5E3", "", std::nullopt},
    {"12", "", std::nullopt},                     // plain numbers are read elsewhere
    {"", "", std::nullopt},
};

TEST(DisplayedNumberTest, CurrencyAndAccountingTextsBecomeNumbersWithAFormatThatShowsThem)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseDisplayedNumber(QString::fromUtf8(c.text), c.cellFormat);
        ASSERT_EQ(parsed.has_value(), c.value.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->value, *c.value);
        EXPECT_EQ(parsed->numberFormat, c.cellFormat.isEmpty() ? QString::fromUtf8(c.storedFormat) : c.cellFormat);
    }
}

TEST(DisplayedNumberTest, CellsFromTextUseIt)
{
    const Cell cell = cellFromText(QStringLiteral("$1,630"));
    EXPECT_EQ(cell.kind, CellKind::Number);
    EXPECT_EQ(formatOf(cell.format).numberFormat, QStringLiteral("\"$\"#,##0"));
    EXPECT_EQ(cellFromText(QStringLiteral("$ -")), Cell::ofText(QStringLiteral("$ -")));
}

} // namespace
