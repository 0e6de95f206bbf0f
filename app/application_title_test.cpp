#include "app/application_title.h"

#include <gtest/gtest.h>

using namespace app;

// The last word always goes; further words go while the title is longer than 40 characters.
TEST(ApplicationTitleTest, DropsTheLastWordAndMoreWhileTooLong)
{
    struct Case
    {
        QString name;
        QString title;
    } cases[] = {
        // Four words: the last dropped leaves 25 characters.
        {"Quarterly Ledger Importer 2021", "Quarterly Ledger Importer"},
        // Three words: the first two.
        {"Alpha Beta Gamma", "Alpha Beta"},
        // Five words, 48 characters: the first four are 40 characters, not longer than 40.
        {"Wonderfully Effective Spreadsheet Helper Toolbox", "Wonderfully Effective Spreadsheet Helper"},
        // Five words, 52 characters: the first four are 46 characters, so one more goes.
        {"Extraordinarily Reliable Spreadsheet Assembler Suite", "Extraordinarily Reliable Spreadsheet"},
        // One word: kept whole.
        {"Tabulon", "Tabulon"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deriveApplicationTitle(c.name), c.title) << c.name.toStdString();
    ASSERT_EQ(QStringLiteral("Wonderfully Effective Spreadsheet Helper").size(), 40);
    ASSERT_EQ(QStringLiteral("Extraordinarily Reliable Spreadsheet Assembler").size(), 46);
}
