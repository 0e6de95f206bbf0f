// A workbook read back from its bytes is the workbook that was written, and bytes that were cut
// short or damaged are refused without a crash.
#include "spreadsheet/model/workbook_codec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace spreadsheet;

namespace {

// Touches every part the encoder writes: two formats, non-ASCII text, cells with the default
// format, a merge, a link, a width, hidden lines including the last allowed row, hidden and chart
// sheets, a nonzero active index and notes of both kinds.
WorkbookModel sample()
{
    WorkbookModel book("report.htm");
    auto first = book.insertSheet(0, "Sales");
    CellFormat bold;
    bold.bold = true;
    bold.fillColor = 0x336699;
    bold.align = HAlign::Center;
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    // Non-ASCII text checks that UTF-16 units come back unchanged.
    first->setCell(0, 0, Cell::ofText(QStringLiteral("Région ✓"), internFormat(bold)));
    first->setCell(1, 0, Cell::ofNumber(1250.5, internFormat(money)));
    first->setCell(1, 2, Cell::ofBoolean(true));
    first->setCell(3, 1, Cell::ofText(QString()));
    first->addMerge({0, 0, 0, 2});
    first->setHyperlink(1, 0, QStringLiteral("https://example.test/a?b=1"));
    first->setColumnWidth(2, 120.5);
    first->setRowHidden(2, true);
    // kMaxRows - 1 is the last row index decoding accepts, so this exercises the edge of its range
    // check.
    first->setRowHidden(kMaxRows - 1, true);
    first->setColumnHidden(1, true);
    first->select(1, 2);
    auto second = book.insertSheet(1, "Hidden");
    second->setHidden(true);
    book.insertSheet(2, "Chart", SheetKind::Chart);
    book.activate(2);
    book.addOpenNote({QStringLiteral("12 rows hidden by the page's styles were kept as hidden rows"), false});
    book.addOpenNote({QStringLiteral("a listed sheet was left out"), true});
    return book;
}

TEST(WorkbookCodecTest, ReadsBackWhatWasWritten)
{
    const WorkbookModel book = sample();
    const std::string bytes = encodeWorkbook(book);
    const auto back = decodeWorkbook(bytes);
    ASSERT_EQ(back->sheetCount(), 3);
    EXPECT_EQ(back->name(), "report.htm");
    EXPECT_EQ(back->activeIndex(), 2);
    const SheetModel &s = *back->sheet(0);
    EXPECT_EQ(s.name(), "Sales");
    EXPECT_EQ(s.cell(0, 0).text, QStringLiteral("Région ✓"));
    EXPECT_TRUE(formatOf(s.cell(0, 0).format).bold);
    EXPECT_EQ(formatOf(s.cell(0, 0).format).fillColor, 0x336699);
    EXPECT_EQ(s.cell(1, 0).kind, CellKind::Number);
    EXPECT_EQ(s.cell(1, 0).number, 1250.5);
    EXPECT_EQ(formatOf(s.cell(1, 0).format).numberFormat, "#,##0.00");
    EXPECT_EQ(s.cell(1, 2).kind, CellKind::Boolean);
    EXPECT_EQ(s.cell(3, 1).kind, CellKind::Text);
    EXPECT_EQ(s.merges().size(), 1u);
    EXPECT_EQ(s.merges()[0].right, 2);
    EXPECT_EQ(s.hyperlink(1, 0), "https://example.test/a?b=1");
    EXPECT_EQ(s.columnWidths().at(2), 120.5);
    EXPECT_EQ(s.hiddenRows().lines(), (std::vector<std::int32_t>{2, kMaxRows - 1}));
    EXPECT_EQ(s.hiddenColumns().lines(), std::vector<std::int32_t>{1});
    EXPECT_EQ(s.selectedCell(), SheetModel::Position(1, 2));
    // The bottom of the used area is 3 because row 3 holds the empty text cell.
    EXPECT_EQ(s.usedArea()->bottom, 3);
    EXPECT_TRUE(back->sheet(1)->isHidden());
    EXPECT_EQ(back->sheet(2)->kind(), SheetKind::Chart);
    ASSERT_EQ(back->openNotes().size(), 2u);
    EXPECT_EQ(back->openNotes()[0].text, "12 rows hidden by the page's styles were kept as hidden rows");
    EXPECT_FALSE(back->openNotes()[0].lostContent);
    EXPECT_TRUE(back->openNotes()[1].lostContent);
    // Re-encoding gives identical bytes: the format table is numbered by first use over the same
    // cells, so every index matches.
    EXPECT_EQ(encodeWorkbook(*back), bytes);
}

TEST(WorkbookCodecTest, CutOrDamagedBytesAreRefused)
{
    const std::string bytes = encodeWorkbook(sample());
    // Every strict prefix, including the empty one and those shorter than the marker, must throw
    // rather than crash; the length is streamed into the failure message.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(decodeWorkbook(std::string_view(bytes).substr(0, length)), DecodeFailure) << length;
    // A single extra byte is refused by the atEnd check.
    std::string longer = bytes + "x";
    EXPECT_THROW(decodeWorkbook(longer), DecodeFailure);
    std::string wrongMagic = bytes;
    // Changes the first byte of the marker.
    wrongMagic[0] = 'X';
    EXPECT_THROW(decodeWorkbook(wrongMagic), DecodeFailure);

    // A hidden column past the sheet's last one (its index is the last four bytes written).
    WorkbookModel book("b.htm");
    book.insertSheet(0, "S")->setColumnHidden(3, true);
    std::string outside = encodeWorkbook(book);
    const std::int32_t past = kMaxColumns;
    std::memcpy(outside.data() + outside.size() - sizeof past, &past, sizeof past);
    EXPECT_THROW(decodeWorkbook(outside), DecodeFailure);
    // The unaltered bytes decode with column 3 hidden, so the throw above comes from the altered
    // bytes.
    outside = encodeWorkbook(book);
    EXPECT_EQ(decodeWorkbook(outside)->sheet(0)->hiddenColumns().lines(), std::vector<std::int32_t>{3});
}

} // namespace
