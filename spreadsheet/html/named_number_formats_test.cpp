// The named number formats spreadsheets write, each with the code it stands for.
#include "spreadsheet/html/excel_markup.h"
#include "spreadsheet/html/named_number_formats.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// Every name in the table must map to its code, both looked up directly and passed through
// numberFormatFromMso, once quoted in upper case and once unquoted in lower case.
TEST(NamedNumberFormatsTest, EveryNameHasItsCode)
{
    const std::pair<const char *, QString> expected[] = {
        {"General", ""},
        {"General Number", "General"},
        {"Currency", R"("$"#,##0.00_);("$"#,##0.00))"},
        {"Euro Currency", "[$€-2] #,##0.00_);([$€-2] #,##0.00)"},
        {"Fixed", "0.00"},
        {"Standard", "#,##0.00"},
        {"Percent", "0.00%"},
        {"Scientific", "0.00E+00"},
        {"Yes/No", R"("Yes";"Yes";"No")"},
        {"True/False", R"("True";"True";"False")"},
        {"On/Off", R"("On";"On";"Off")"},
        {"General Date", "m/d/yyyy h:mm"},
        {"Long Date", "dddd, mmmm d, yyyy"},
        {"Medium Date", "d-mmm-yy"},
        {"Short Date", "m/d/yyyy"},
        {"Long Time", "h:mm:ss AM/PM"},
        {"Medium Time", "h:mm AM/PM"},
        {"Short Time", "h:mm"},
    };
    // Comparing the table's size with this list makes a name added to the table without a case
    // here fail the test.
    ASSERT_EQ(namedNumberFormats().size(), std::size(expected)) << "a name without a case here";
    for (const auto &[name, code] : expected) {
        EXPECT_EQ(namedNumberFormat(QString::fromUtf8(name)), code) << name;
        // As pages write them: quoted or not, in any case.
        EXPECT_EQ(numberFormatFromMso(QStringLiteral("\"%1\"").arg(name).toUpper(), MsoEscapes::FourHexDigits), code) << name;
        EXPECT_EQ(numberFormatFromMso(QString::fromUtf8(name).toLower(), MsoEscapes::Css), code) << name;
    }
}

TEST(NamedNumberFormatsTest, OtherWordsNameNoFormat)
{
    // Partial names, a longer name, a code and the empty string give nothing. `0.00` and the empty
    // string are already refused by the first-letter check.
    for (const char *word : {"Date", "Time", "Number", "General Dates", "Yes", "0.00", ""})
        EXPECT_EQ(namedNumberFormat(QString::fromUtf8(word)), std::nullopt) << word;
    // A code that is no name is read as a code.
    EXPECT_EQ(numberFormatFromMso(QStringLiteral("\"Fixed\\0022 x\\0022\""), MsoEscapes::FourHexDigits), "Fixed\" x\"");
}

} // namespace
