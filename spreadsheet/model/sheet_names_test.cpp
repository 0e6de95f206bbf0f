// Sheet names as workbook files can store them and as readers compare them.
#include "spreadsheet/model/sheet_names.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
const QChar kHighHalf = kEmoji[0];

TEST(SheetNamesTest, NamesHoldOnlyWhatAWorkbookCanStore)
{
    struct Case
    {
        QString name;
        bool valid;
    } cases[] = {
        {"Sales 2026", true},
        {"Smile " + kEmoji, true},
        {QString("Half ") + kHighHalf, false},
        {QString("Not") + QChar(0xFFFE), false},
        {QString("Not") + QChar(0xFFFF), false},
        {QString("Not") + QChar(0xFDD0), false},
        {QString("Tab\there"), false},
        {QString("Replacement") + QChar(0xFFFD), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheetNameProblem(c.name).isEmpty(), c.valid) << c.name.toStdString();

    EXPECT_EQ(sheetNameFrom(QString("a") + kHighHalf + QChar(0xFFFE) + "b", "S"), "ab");
    // Cut at 31 characters without halving the emoji that straddles the cut.
    const QString long30 = QString(30, u'x');
    EXPECT_EQ(sheetNameFrom(long30 + kEmoji, "S"), long30);
}

TEST(SheetNamesTest, NamesAreComparedWithLetterCaseFoldedFully)
{
    struct Case
    {
        QString a, b;
        bool same;
    } cases[] = {
        {"Summary", "SUMMARY", true},
        {QString::fromUtf8("Stra\xC3\x9F" "e"), "STRASSE", true},
        {QString::fromUtf8("\xC3\x89t\xC3\xA9"), QString::fromUtf8("\xC3\xA9T\xC3\x89"), true},
        {QString::fromUtf8("\xC4\xB0.htm"), QString::fromUtf8("i\xCC\x87.htm"), true}, // İ and i + dot above
        {QString::fromUtf8("\xC3\x89t\xC3\xA9"), QString::fromUtf8("E\xCC\x81te\xCC\x81"), true},
        {QString::fromUtf8("\xE1\xBA\x9E"), "ss", true}, // capital sharp s
        {QString::fromUtf8("\xC4\xB1"), "I", false},      // dotless i is a letter of its own
        {"Sheet1", "Sheet11", false},
        {QString("Sheet") + QChar(0xFFFD), "Sheet", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameSheetName(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();
}

} // namespace
