// Saved workbooks read back by an independent reader (openpyxl).
#include "spreadsheet/xlsx_saver.h"
#include "testing/xlsx_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// Returns the reader's JSON: "active" is the active sheet's name and "sheets" lists each sheet's
// name, hidden flag, merges, and cells keyed by A1-style reference.
QJsonObject readBack(const QString &path) { return testing_fakes::readXlsxIndependently(path); }

// The lambdas passed in capture nothing, so they convert to this function pointer. The edited
// default format is interned so that cells can refer to it by FormatId.
FormatId format(void (*edit)(CellFormat &))
{
    CellFormat f;
    edit(f);
    return internFormat(f);
}

TEST(XlsxSaverTest, IndependentReaderSeesValuesNamesMergesAndFormats)
{
    WorkbookModel book("Book1");
    // The sheets go in at positions 0, 1 and 2, so the saved order is the data sheet, "Hidden",
    // then "Last". The non-ASCII name checks that names survive encoding.
    auto data = book.insertSheet(0, "Données 2026");
    auto hidden = book.insertSheet(1, "Hidden");
    auto last = book.insertSheet(2, "Last");
    hidden->setHidden(true);
    book.activate(2);

    // Rows and columns are zero-based: (0, 0) reads back as A1 and (0, 1) as B1.
    data->setCell(0, 0, Cell::ofText("Code", format([](CellFormat &f) { f.bold = true; f.align = HAlign::Center; })));
    data->setCell(0, 1, Cell::ofText("Amount", format([](CellFormat &f) { f.italic = true; f.fontColor = 0xFF0000; })));
    // Stored as text, so the leading zeros must survive; the reader reports it under "text", not
    // "number".
    data->setCell(1, 0, Cell::ofText("007"));
    data->setCell(1, 1, Cell::ofNumber(1234.5, format([](CellFormat &f) { f.numberFormat = "#,##0.00"; })));
    // A 16-digit string must come back as the same text, not as a number that a double cannot hold
    // exactly.
    data->setCell(2, 0, Cell::ofText("4111111111111111"));
    data->setCell(2, 1, Cell::ofBoolean(true));
    data->setCell(3, 0, Cell::ofText("two\nlines"));
    data->setCell(4, 0, Cell::ofText("merged", format([](CellFormat &f) { f.fillColor = 0xFFFF00; })));
    data->addMerge({4, 0, 5, 2});
    data->setCell(6, 0, Cell::ofText("site"));
    data->setHyperlink(6, 0, "https://example.org/a?b=1");
    hidden->setCell(0, 0, Cell::ofNumber(-0.25));
    // Row 1048575 and column 16383 are the last zero-based positions a sheet allows; they read
    // back as XFD1048576.
    last->setCell(1048575, 16383, Cell::ofText("corner"));

    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    // An empty list means no cell had to be cut or changed.
    EXPECT_TRUE(saveXlsx(book, path).isEmpty());
    const QJsonObject result = readBack(path);

    EXPECT_EQ(result["active"].toString(), "Last");
    const QJsonArray sheets = result["sheets"].toArray();
    // ASSERT ends the test on a wrong count, so sheets[1] and sheets[2] below stay in range.
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0]["name"].toString(), "Données 2026");
    EXPECT_FALSE(sheets[0]["hidden"].toBool());
    EXPECT_TRUE(sheets[1]["hidden"].toBool());

    const QJsonObject cells = sheets[0]["cells"].toObject();
    EXPECT_EQ(cells["A1"]["text"].toString(), "Code");
    EXPECT_TRUE(cells["A1"]["bold"].toBool());
    EXPECT_EQ(cells["A1"]["align"].toString(), "center");
    EXPECT_TRUE(cells["B1"]["italic"].toBool());
    EXPECT_EQ(cells["B1"]["color"].toString(), "FF0000");
    EXPECT_EQ(cells["A2"]["text"].toString(), "007");
    EXPECT_EQ(cells["B2"]["number"].toDouble(), 1234.5);
    EXPECT_EQ(cells["B2"]["format"].toString(), "#,##0.00");
    EXPECT_EQ(cells["A3"]["text"].toString(), "4111111111111111");
    EXPECT_TRUE(cells["B3"]["bool"].toBool());
    EXPECT_EQ(cells["A4"]["text"].toString(), "two\nlines");
    EXPECT_TRUE(cells["A4"]["wrap"].toBool());
    EXPECT_EQ(cells["A5"]["fill"].toString(), "FFFF00");
    EXPECT_EQ(cells["A7"]["text"].toString(), "site");
    EXPECT_EQ(cells["A7"]["link"].toString(), "https://example.org/a?b=1");
    EXPECT_EQ(sheets[0]["merges"].toArray(), QJsonArray({"A5:C6"}));
    EXPECT_EQ(sheets[1]["cells"]["A1"]["number"].toDouble(), -0.25);
    EXPECT_EQ(sheets[2]["cells"]["XFD1048576"]["text"].toString(), "corner");
}

TEST(XlsxSaverTest, OverlongTextIsCutAndReported)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S")->setCell(0, 0, Cell::ofText(QString(40000, u'x')));
    QTemporaryDir dir;
    const QStringList problems = saveXlsx(book, dir.filePath("long.xlsx"));
    ASSERT_EQ(problems.size(), 1);
    // The message names the sheet, the cell, the original length and the limit.
    EXPECT_EQ(problems[0], "Sheet \"S\", cell A1: a text of 40000 characters was cut to the 32767 characters a cell can hold");
    EXPECT_EQ(readBack(dir.filePath("long.xlsx"))["sheets"][0]["cells"]["A1"]["text"].toString().size(), 32767);
}

TEST(XlsxSaverTest, UnwritableFolderFailsAndLeavesNoFile)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S");
    // Any exception other than SaveFailure leaves the test and is reported as an error. Returning
    // normally reaches FAIL.
    try {
        saveXlsx(book, "/nonexistent-folder/out.xlsx");
        FAIL() << "saved into a missing folder";
    } catch (const SaveFailure &failure) {
        EXPECT_STREQ(failure.what(), "the folder does not exist");
    }
}

} // namespace
