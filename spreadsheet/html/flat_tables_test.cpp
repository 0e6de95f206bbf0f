// Tables whose cells hold text alone go onto the sheet cell by cell as they are read; a table
// holding another table is laid out whole. Both must make the same sheet: each fixture is opened
// as it is, then again with a small table added at the end of its first row (an extra cell
// beyond the table's own, holding only NESTED).
#include "spreadsheet/html/html_opener.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

const char *const kFixtures[] = {
    // A caption, spans, formats from tags, classes and attributes, a link, number formats.
    R"(<html><head><style>.money{mso-number-format:"\#\,\#\#0\.00"} .hot{background:#fc0}</style></head><body>
<p>Before the table</p>
<table><caption><b>Quarterly</b> figures</caption>
<tr><th colspan=2>Region</th><th rowspan=2>Total</th></tr>
<tr><th>North</th><th>South</th></tr>
<tr><td class=money>1,250.50</td><td align=right>007</td><td rowspan=2 class=hot>12.5%</td></tr>
<tr><td><a href="https://example.com/a b">link</a></td><td><i>ital</i></td></tr>
</table><p>After the table</p></body></html>)",
    // A footer before the body, a head, spans running past their section, a row wider than others.
    R"(<table style="text-align:center">
<tfoot><tr><td colspan=3>Footer drawn last</td></tr></tfoot>
<thead><tr><th>A</th><th>B</th></tr></thead>
<tbody><tr><td rowspan=9>tall</td><td style="mso-number-format:'0.000'">3</td></tr>
<tr><td>x</td><td>y</td><td>z</td><td bgcolor=red>wide</td></tr></tbody>
<tbody><tr><td>$1,630</td><td>(1,234)</td></tr></tbody>
</table>)",
    // A page a spreadsheet saved: widths, a hidden row and column, rows repeated, overflow spans,
    // spreadsheet value markup.
    R"(<html xmlns:x="urn:schemas-microsoft-com:office:excel"><head><meta name=ProgId content=Excel.Sheet></head><body>
<table x:str><col width=80><col width=0 style='display:none'><col width=120>
<tr><td>Name</td><td style='display:none'>Hidden</td><td>Amount</td></tr>
<tr height=0 style='display:none'><td>Gone</td><td style='display:none'>x</td><td x:num="3.5">3.50</td></tr>
<tr style='mso-xlrowspan:3'><td colspan=3 style='mso-ignore:colspan'></td></tr>
<tr><td colspan=3 style='mso-ignore:colspan'>Overflowing text over three columns</td></tr>
<tr><td x:str>00042</td><td></td><td x:num>1e3</td></tr>
</table></body></html>)",
};

void expectSameSheets(const SheetModel &flat, const SheetModel &whole)
{
    const std::int32_t rows = std::max(flat.storedRowCount(), whole.storedRowCount());
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < kMaxColumns; ++c) {
            const Cell &a = flat.cell(r, c);
            const Cell &b = whole.cell(r, c);
            if (b.text == "NESTED")
                continue;
            EXPECT_EQ(a, b) << "row " << r << ", column " << c << ": " << a.text.toStdString() << " / "
                            << b.text.toStdString();
            if ((r >= flat.storedRowCount() || c >= std::int32_t(flat.storedRow(r).size()))
                && (r >= whole.storedRowCount() || c >= std::int32_t(whole.storedRow(r).size())))
                break;
        }
    }
    EXPECT_EQ(flat.merges(), whole.merges());
    EXPECT_EQ(flat.hyperlinks(), whole.hyperlinks());
    EXPECT_EQ(flat.columnWidths(), whole.columnWidths());
    EXPECT_EQ(flat.hiddenRows().lines(), whole.hiddenRows().lines());
    EXPECT_EQ(flat.hiddenColumns().lines(), whole.hiddenColumns().lines());
}

TEST(FlatTablesTest, TablesOfTextMakeTheSameSheetAsTablesLaidOutWhole)
{
    for (const char *fixture : kFixtures) {
        const QByteArray page(fixture);
        SCOPED_TRACE(page.left(80).toStdString());
        QByteArray withTable = page;
        const qsizetype firstRowEnd = withTable.indexOf("</tr>");
        ASSERT_GE(firstRowEnd, 0);
        withTable.insert(firstRowEnd, "<td><table><tr><td>NESTED</td></tr></table></td>");
        const auto flat = workbookFromHtml(page, "flat.htm")->sheet(0);
        const auto whole = workbookFromHtml(withTable, "whole.htm")->sheet(0);
        ASSERT_GT(flat->storedRowCount(), 3);
        bool nestedSeen = false;
        for (std::int32_t r = 0; r < whole->storedRowCount(); ++r) {
            for (const Cell &cell : whole->storedRow(r))
                nestedSeen = nestedSeen || cell.text == "NESTED";
        }
        EXPECT_TRUE(nestedSeen);
        expectSameSheets(*flat, *whole);
    }
}

TEST(FlatTablesTest, ATableOfTextTooLongForASheetIsRefusedBeforeItsCellsArePlaced)
{
    // Text before the table leaves one row too few for it.
    QByteArray page = "<p>first line</p><table><caption>c</caption><tr style='mso-xlrowspan:1048574'><td>x</td></tr>"
                      "<tr><td>last</td></tr></table>";
    EXPECT_THROW(workbookFromHtml(page, "long.htm"), OpenFailure);
    page.replace("<p>first line</p>", "");
    const auto sheet = workbookFromHtml(page, "fits.htm")->sheet(0);
    EXPECT_EQ(sheet->cell(kMaxRows - 1, 0).text, "last");
}

} // namespace
