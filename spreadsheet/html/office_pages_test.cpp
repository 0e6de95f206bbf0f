// Pages that a spreadsheet or office suite saved open as that suite showed them: what they hide
// with display:none is kept (cut-off cell text, hidden rows and columns), their span markup places
// cells without merging them. Other pages open as a browser shows them.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/model/references.h"
#include "testing/temp_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A sheet saved as a web page, written the way spreadsheets write them: a hidden column (its
// <col> and its cells), a hidden row, text that does not fit its cell hidden in a span, a row
// standing for three empty rows and spans that only let text overflow.
const char *const kSheetBody = R"(<body>
<table border=0 cellpadding=0 cellspacing=0>
 <col width=64><col width=0 style='display:none'><col width=64>
 <tr><td>Course</td><td style='display:none'>Code</td><td>Credits</td></tr>
 <tr><td>Calculus I for Enginee<span style='display:none'>rs</span></td><td style='display:none'>MA1024</td><td>4</td></tr>
 <tr height=0 style='display:none'><td>Withdrawn</td><td style='display:none'>MA0000</td><td>3</td></tr>
 <tr style='mso-xlrowspan:3'><td colspan=3 style='mso-ignore:colspan'></td></tr>
 <tr><td colspan=3 style='mso-ignore:colspan'>Total credits, written over three columns</td></tr>
 <tr><td class=gone>Hidden by class</td><td style='display:none'></td><td>7</td></tr>
</table>
<p style='display:none'>A note outside the table</p>
</body></html>)";

const char *const kStyle = "<style>.gone{display:none}</style>";

class OfficePagesTest : public ::testing::Test
{
protected:
    std::shared_ptr<SheetModel> open(const QByteArray &head)
    {
        const QByteArray html = "<html>" + head + kStyle + "</head>" + kSheetBody;
        return openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "sheet.htm", html))->sheet(0);
    }
    static std::string at(const SheetModel &sheet, const char *reference)
    {
        const auto r = parseA1(reference);
        const Cell &cell = sheet.cell(r->top, r->left);
        return cell.kind == CellKind::Number ? "n:" + QString::number(cell.number).toStdString() : cell.text.toStdString();
    }
    QTemporaryDir dir;
};

TEST_F(OfficePagesTest, EverySignOfAnOfficeSuiteIsRecognised)
{
    const char *const heads[] = {
        "<head>",
        "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head>",
        "<head><meta name=ProgId content=Excel.Sheet>",
        "<head><meta name=Generator content=\"Microsoft Excel 15\">",
        "<head><meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>",
    };
    for (size_t i = 0; i < std::size(heads); ++i) {
        SCOPED_TRACE(heads[i]);
        EXPECT_EQ(at(*open(heads[i]), "A2"), i == 0 ? "Calculus I for Enginee" : "Calculus I for Engineers");
    }
    // Marks of other programs are not enough.
    for (const char *head : {"<head><meta name=Generator content=\"WordPress 6.4\">",
                             "<head><meta name=ProgId content=Word.Document>"})
        EXPECT_EQ(at(*open(head), "A2"), "Calculus I for Enginee") << head;
}

TEST_F(OfficePagesTest, HiddenContentIsKeptAndShownHidden)
{
    const auto sheet = open("<head><meta name=ProgId content=Excel.Sheet>");
    const std::pair<const char *, const char *> cells[] = {
        {"A1", "Course"},    {"B1", "Code"},     {"C1", "Credits"},
        {"A2", "Calculus I for Engineers"},      {"B2", "MA1024"},    {"C2", "n:4"},
        {"A3", "Withdrawn"}, {"B3", "MA0000"},   {"C3", "n:3"},
        {"A4", ""},          {"A6", ""},
        {"A7", "Total credits, written over three columns"},          {"B7", ""},
        {"A8", "Hidden by class"},               {"C8", "n:7"},
    };
    for (const auto &[reference, shown] : cells)
        EXPECT_EQ(at(*sheet, reference), shown) << reference;
    EXPECT_EQ(sheet->hiddenRows().lines(), std::vector<std::int32_t>{2});
    EXPECT_EQ(sheet->hiddenColumns().lines(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(sheet->merges().empty()); // overflow spans are not merges
    // Outside the table, hidden stays hidden.
    ASSERT_TRUE(sheet->usedArea());
    EXPECT_EQ(sheet->usedArea()->bottom, 7);
}

// Other pages leave hidden cells and text out, as a browser shows them; a hidden row is table
// data, kept as a hidden row.
TEST_F(OfficePagesTest, OtherPagesLeaveHiddenContentOut)
{
    const auto sheet = open("<head>");
    const std::pair<const char *, const char *> cells[] = {
        {"A1", "Course"},    {"B1", "Credits"}, {"A2", "Calculus I for Enginee"}, {"B2", "n:4"},
        {"A3", "Withdrawn"}, {"B3", "n:3"},     {"A4", ""},
        {"A7", "Total credits, written over three columns"},                      {"A8", "n:7"},
    };
    for (const auto &[reference, shown] : cells)
        EXPECT_EQ(at(*sheet, reference), shown) << reference;
    EXPECT_EQ(sheet->hiddenRows().lines(), std::vector<std::int32_t>{2});
    EXPECT_TRUE(sheet->hiddenColumns().empty());
}

TEST_F(OfficePagesTest, APageOfOneSheetNamesItsSheet)
{
    const auto named = [&](const QByteArray &workbookBlock) {
        const QByteArray html = "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><!--[if gte mso 9]><xml>"
                                "<x:ExcelWorkbook><x:ExcelWorksheets>" + workbookBlock +
                                "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head>"
                                "<body><table><tr><td>1</td></tr></table></body></html>";
        return openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "export.xls.htm", html))->sheet(0)->name();
    };
    EXPECT_EQ(named("<x:ExcelWorksheet><x:Name>Q3 &amp; Q4</x:Name><x:WorksheetOptions/></x:ExcelWorksheet>"),
              "Q3 & Q4");
    EXPECT_EQ(named("<x:ExcelWorksheet><x:Name>a/b:c?</x:Name></x:ExcelWorksheet>"), "abc"); // made valid
    EXPECT_EQ(named("<x:ExcelWorksheet><x:Name> </x:Name></x:ExcelWorksheet>"), "export.xls");
    EXPECT_EQ(named("<x:ExcelWorksheet><x:Name>One</x:Name></x:ExcelWorksheet>"
                    "<x:ExcelWorksheet><x:Name>Two</x:Name></x:ExcelWorksheet>"),
              "export.xls"); // which sheet would the table be?
}

TEST_F(OfficePagesTest, RowRepeatsAreBoundedBySheetSize)
{
    // One short row claiming more rows than a sheet has: refused, not built row by row.
    const QByteArray html = "<table><tr style='mso-xlrowspan:2000000'><td>x</td></tr><tr><td>y</td></tr></table>";
    try {
        openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "many.htm", html));
        FAIL() << "opened";
    } catch (const OpenFailure &failure) {
        EXPECT_NE(QString::fromUtf8(failure.what()).indexOf("more rows than a sheet can"), -1) << failure.what();
    }
    const QByteArray fits = "<table><tr style='mso-xlrowspan:1048575'><td>x</td></tr><tr><td>last</td></tr></table>";
    const auto sheet = openHtmlWorkbook(testing_fakes::writeFile(dir.path(), "fits.htm", fits))->sheet(0);
    EXPECT_EQ(sheet->cell(kMaxRows - 1, 0).text, "last");
}

} // namespace
