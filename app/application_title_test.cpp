#include "app/application_title.h"

#include <gtest/gtest.h>

using namespace app;

TEST(ApplicationTitleTest, DropsTheLastWordAndMoreWhileTooLong)
{
    // 30 characters in three words: the first two.
    EXPECT_EQ(deriveApplicationTitle("Quarterly Ledger Importer 2021"), "Quarterly Ledger Importer");
    EXPECT_EQ(deriveApplicationTitle("Alpha Beta Gamma"), "Alpha Beta");
    // 50 characters in five words, the first four 44 and the first three 35 characters long.
    const QString five = "Wonderfully Effective Spreadsheet Helper Toolbox";
    ASSERT_EQ(QStringLiteral("Wonderfully Effective Spreadsheet Helper").size(), 40);
    const QString longName = "Extraordinarily Reliable Spreadsheet Assembler Suite";
    ASSERT_EQ(longName.size(), 52);
    EXPECT_EQ(deriveApplicationTitle(longName), "Extraordinarily Reliable Spreadsheet");
    EXPECT_EQ(deriveApplicationTitle(five), "Wonderfully Effective Spreadsheet Helper");
    // One word: kept whole.
    EXPECT_EQ(deriveApplicationTitle("Tabulon"), "Tabulon");
}
