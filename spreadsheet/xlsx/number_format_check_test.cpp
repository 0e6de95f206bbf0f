// Number format codes as readers take them.
#include "spreadsheet/xlsx/number_format_check.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

TEST(NumberFormatCheckTest, ValidCodesPassAndInvalidOnesAreNamed)
{
    struct Case
    {
        QString code;
        QString problem; // empty: valid
    } cases[] = {
        {"#,##0.00", ""},
        {"0.00%;[Red]-0.00%", ""},
        {"_-* #,##0_-;\\-* #,##0_-;_-* \"-\"_-;_-@_-", ""},
        {"[$-409]d-mmm-yy;@", ""},
        {"dd/mm/yyyy hh:mm:ss AM/PM", ""},
        {"0.00E+00", ""},
        {"\"Total \"0", ""},
        {"General", ""},
        {"[h]:mm", ""},
        {QString::fromUtf8("yyyy\xE5\xB9\xB4" "m\xE6\x9C\x88" "d\xE6\x97\xA5"), ""},
        {"0.00;;;;", "it has more than 4 sections"},
        {"[Blu]0", "[Blu] is no format code"},
        {"\"unclosed 0", "a quotation mark is not closed"},
        {"foo bar", "the letter f is no format code (a text must be quoted)"},
        {"0@", "a section mixes @ with digit placeholders"},
        {"0\\", "it ends in a lone \\"},
        {"0]", "a ] closes nothing"},
        {"", "it is empty"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numberFormatProblem(c.code), c.problem) << c.code.toStdString();
}

} // namespace
