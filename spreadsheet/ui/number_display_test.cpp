#include "spreadsheet/ui/number_display.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

TEST(NumberDisplayTest, NumbersReadThroughTheirFormat)
{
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
