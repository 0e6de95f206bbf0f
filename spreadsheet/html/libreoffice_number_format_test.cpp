// The number formats in an office suite's sdnum attributes, as spreadsheet format codes.
#include "spreadsheet/html/libreoffice_number_format.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

TEST(LibreOfficeNumberFormatTest, CodesBecomeSpreadsheetCodes)
{
    const std::pair<const char *, const char *> cases[] = {
        // English codes: as written, but for their own keywords.
        {"1033;0;0.00%", "0.00%"},
        {"1033;1033;MM/DD/YYYY", "mm/dd/yyyy"},
        {"1033;1033;MM/DD/YY HH:MM:SS AM/PM", "mm/dd/yy hh:mm:ss AM/PM"},
        {"1033;0;#,##0.00 [$€-1]", "#,##0.00 [$€-1]"},
        {"1033;0;[$€-407]", "[$€-407]"},
        {"1033;0;[$$-409]#,##0.00;[RED]-[$$-409]#,##0.00", "[$$-409]#,##0.00;[RED]-[$$-409]#,##0.00"},
        {"1033;0;NN, MMM D", "ddd, mmm d"},
        {"1033;0;NNNNMMMM D", "dddd\", \"mmmm d"},
        {"1033;0;AAAA", "dddd"},
        {"1033;0;BOOLEAN", "\"TRUE\";\"TRUE\";\"FALSE\""},
        {"1033;0;\"Day \"D", "\"Day \"d"},
        {"1033;0;0.00E+00", "0.00E+00"},
        {"1033;0;General", "General"},
        // German codes: their letters, separators and colours.
        {"1031;1031;TT.MM.JJJJ", "dd.mm.yyyy"},
        {"1031;1031;#.##0,00 [$€-407];[ROT]-#.##0,00 [$€-407]", "#,##0.00 [$€-407];[Red]-#,##0.00 [$€-407]"},
        {"1031;0;Standard", "General"},
        {"1031;1031;NNN, T. MMMM JJJJ", "dddd, d. mmmm yyyy"},
        {"2055;2055;#'##0.00", "#'##0.00"}, // Switzerland writes the decimal point
        // French codes.
        {"1036;1036;JJ/MM/AAAA", "dd/mm/yyyy"},
        {"1036;1036;# ##0,00 €", "#,##0.00 €"},
        {"1036;1036;HH:MM AM/PM", "hh:mm AM/PM"},
        // No format at all.
        {"1033;0", ""},
        {"1033;0;", ""},
        {"", ""},
        // No counterpart: kept as written, for the workbook's check to leave out with a warning.
        {"1033;0;QQ YYYY", "QQ yyyy"},
        {"1033;0;WW", "WW"},
        {"1033;0;[~buddhist]YYYY", "[~buddhist]yyyy"},
    };
    for (const auto &[sdnum, code] : cases)
        EXPECT_EQ(numberFormatFromSdnum(QString::fromUtf8(sdnum)), QString::fromUtf8(code)) << sdnum;
}

} // namespace
