/*
 * Checks path splitting against ordinary, bare, separator-ended and empty paths, and leadingNumber
 * against version texts.
 */
#include "import/globals.h"

#include <gtest/gtest.h>

using namespace import;

TEST(GlobalsTest, FileNameFromPathTakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(fileNameFromPath("/home/ann/reports/march.htm"), "march.htm");
    EXPECT_EQ(fileNameFromPath("march.htm"), "march.htm");
    EXPECT_EQ(fileNameFromPath("/home/ann/reports/"), "");
    EXPECT_EQ(fileNameFromPath(""), "");
}

TEST(GlobalsTest, LeadingNumberReadsTheStartOfAVersionText)
{
    const std::pair<const char *, double> cases[] = {
        {"16.0", 16}, {"12.0", 12}, {"14.0", 14}, {"9", 9}, {" 15.5 beta", 15.5}, {"v16", 0}, {"", 0}, {"12.", 12},
    };
    // A leading space is skipped, a letter first gives 0, and a trailing period still reads the
    // digits.
    for (const auto &[text, number] : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(text), number) << text;
}
