// What a cell's markup and shown text make of its value.
#include "spreadsheet/html/value_rules.h"

#include <gtest/gtest.h>

#include <optional>

using namespace spreadsheet;

namespace {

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
    if (cell.kind == CellKind::Number)
        return QStringLiteral("n:%1 %2").arg(QString::number(cell.number, 'g', 17), formatOf(cell.format).numberFormat);
    return QStringLiteral("t:") + cell.text;
}

Cell cellOf(const Case &c)
{
    ElementStyle style;
    style.xNum = c.xNum;
    style.msoNumberFormat = c.msoNumberFormat;
    return cellFor(TextItem{c.text, RunStyle(), QString()}, CellFormat(), valueRuleOf(style, false));
}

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
};

TEST(ValueRulesTest, SpreadsheetMarkupDecidesTheValue)
{
    for (const Case &c : kMarkupCases)
        EXPECT_EQ(describe(cellOf(c)), c.expected) << c.name;
}

} // namespace
