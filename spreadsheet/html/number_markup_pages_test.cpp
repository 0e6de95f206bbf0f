// Values and number formats of whole pages, as spreadsheets and office suites write them and as
// people write numbers by hand.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/model/references.h"
#include "testing/temp_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

class NumberMarkupPagesTest : public ::testing::Test
{
protected:
    std::shared_ptr<SheetModel> open(const QByteArray &html)
    {
        return openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "page.htm", html))->sheet(0);
    }
    // "n:VALUE FORMAT" for a number, "t:TEXT" for a text.
    static QString at(const SheetModel &sheet, const char *reference)
    {
        const auto r = parseA1(reference);
        const Cell &cell = sheet.cell(r->top, r->left);
        if (cell.kind == CellKind::Number)
            return QStringLiteral("n:%1 %2").arg(QString::number(cell.number, 'g', 17), formatOf(cell.format).numberFormat);
        return QStringLiteral("t:") + cell.text;
    }
    void expectCells(const SheetModel &sheet, std::initializer_list<std::pair<const char *, QString>> cells)
    {
        for (const auto &[reference, expected] : cells)
            EXPECT_EQ(at(sheet, reference), expected) << reference;
    }
    QTemporaryDir dir;
};

// A page a spreadsheet saved: its four-digit escapes, its named formats, a bare x:num over a
// decimal comma, space groups under a grouping format and a no-break space after a count.
TEST_F(NumberMarkupPagesTest, ASpreadsheetsPage)
{
    const auto sheet = open(R"html(<html xmlns:x="urn:schemas-microsoft-com:office:excel"><head><meta charset="utf-8">
<style>
.day {mso-number-format:"m\0022月\0022d\0022日\0022";}
.when {mso-number-format:"General Date";}
.yes {mso-number-format:"Yes\/No";}
.grouped {mso-number-format:"\#\,\#\#0\.00";}
</style></head><body><table>
<tr><td class=day x:num="45000">3月15日</td><td class=when x:num="45000.5">3/15/2023 12:00</td><td class=yes x:num="1">Yes</td></tr>
<tr><td class=grouped>396 893.50</td><td>95,359&#160;</td><td x:num>1.234,50</td><td x:num>1,23</td></tr>
</table></body></html>)html");
    expectCells(*sheet, {
                            {"A1", R"(n:45000 m"月"d"日")"},
                            {"B1", "n:45000.5 m/d/yyyy h:mm"},
                            {"C1", R"(n:1 "Yes";"Yes";"No")"},
                            {"A2", "n:396893.5 #,##0.00"},
                            {"B2", "n:95359 #,##0"},
                            {"C2", "n:1234.5 "},
                            {"D2", "n:1.23 "},
                        });
}

// The same escape on a page no spreadsheet made is read as CSS reads it.
TEST_F(NumberMarkupPagesTest, OtherPagesReadEscapesAsCss)
{
    const auto sheet = open(R"html(<table><tr><td style='mso-number-format:"0\0022 \0022x"'>5</td></tr></table>)html");
    EXPECT_EQ(at(*sheet, "A1"), R"(n:5 0""x)");
}

// An office suite's export: sdval and sdnum stand for x:num and the number format.
TEST_F(NumberMarkupPagesTest, AnOfficeSuitesPage)
{
    const auto sheet = open(R"html(<html><head><meta name="generator" content="LibreOffice 7.6 (Linux)"><meta charset="utf-8">
</head><body><table>
<tr><td sdval="0.0104151399729185" sdnum="1033;0;0.00%">1.04%</td><td sdval="42005" sdnum="1031;1031;TT.MM.JJ">01.01.15</td>
<td sdnum="1033;0;@">007</td><td sdval="45000" sdnum="1033;0;QQ YYYY">Q1 2023</td>
<td sdval="1234.5" sdnum="1031;1031;#.##0,00 [$€-407];[ROT]-#.##0,00 [$€-407]">1.234,50 €</td></tr>
</table></body></html>)html");
    expectCells(*sheet, {
                            {"A1", "n:0.0104151399729185 0.00%"},
                            {"B1", "n:42005 dd.mm.yy"},
                            {"C1", "t:007"},
                            {"D1", "n:45000 QQ yyyy"}, // no counterpart: the saved workbook leaves it out
                            {"E1", "n:1234.5 #,##0.00 [$€-407];[Red]-#,##0.00 [$€-407]"},
                        });
}

// A page in a single-byte charset writes the no-break space as the byte 0xA0.
TEST_F(NumberMarkupPagesTest, ARawNoBreakSpaceAfterACount)
{
    const auto sheet = open("<meta charset=\"windows-1252\"><table><tr><td>Votes</td><td>1,234\xA0</td>"
                            "<td>\xA0\xA0" "56</td></tr></table>");
    expectCells(*sheet, {{"B1", "n:1234 #,##0"}, {"C1", "n:56 "}});
}

} // namespace
