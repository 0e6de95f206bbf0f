/*
 * Exercises the import routines against a spreadsheet server made for each test: sheet naming with
 * its run-wide collision counter, the name look-up checked against what the workbook itself
 * refuses, the row check on a chart sheet, the warning about a second import run, and the start-up
 * check. Each test builds its workbook through the fixture, which holds the application handle in
 * m_app for the length of the test. Because the collision counter lives on across calls, every
 * naming case resets it first.
 */
#include "import/spreadsheet_routines.h"
#include "import/start_up_check.h"
#include "spreadsheet/automation/server.h"
#include "testing/faulty_automation.h"
#include "testing/fakes.h"

#include <gtest/gtest.h>

using namespace import;
using testing_fakes::ScriptedDialogs;

namespace {

class ExcelRoutinesTest : public ::testing::Test
{
protected:
    // Builds one workbook whose sheets carry `names` in order: the first sheet is renamed, then
    // each further sheet is added after the last one and, as the active sheet once added, takes
    // the next name. `names` must not be empty.
    core::WorkbookHandle workbookWithSheets(const QStringList &names)
    {
        m_app = server.createObject(kExcelClass);
        m_app->Workbooks()->add();
        auto book = m_app->Workbooks()->item(1);
        auto sheets = book->Sheets();
        sheets->item(1)->setName(names.front());
        for (qsizetype i = 1; i < names.size(); ++i) {
            sheets->add(sheets->item(sheets->count()));
            book->ActiveSheet()->setName(names[i]);
        }
        return book;
    }

    spreadsheet::SpreadsheetServer server;
    core::ApplicationHandle m_app;
};

TEST_F(ExcelRoutinesTest, UniqueSheetNameFollowsTheRunCounter)
{
    struct Case
    {
        const char *name;
        QStringList sheets;
        std::vector<QString> wanted; // asked in order after one reset
        std::vector<QString> expected;
    };
    // With "Data" and "Data1" taken, asking for Data raises the counter to 1 and tries Data1,
    // still taken, then appends 2 to that, giving Data12. The counter is not reset between names,
    // so Report gets 1 and Summary then gets 2.
    const Case cases[] = {
        {"free name kept", {"Sheet1"}, {"Data"}, {"Data"}},
        {"Data and Data1 taken give Data12", {"Data", "Data1"}, {"Data"}, {"Data12"}},
        {"counter shared by names", {"Report", "Summary"}, {"Report", "Summary"}, {"Report1", "Summary2"}},
        {"cut to 28 characters", {"Sheet1"}, {QString(40, u'a')}, {QString(28, u'a')}},
        {"never inside a character pair", {"Sheet1"}, {QString(27, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80" "b")},
         {QString(27, u'a')}},
        {"forbidden characters removed", {"Sheet1"}, {"a[b]c/d\\e?f:g*h"}, {"abcdefgh"}},
        {"only forbidden characters", {"Sheet1"}, {"[]/\\?:*"}, {""}},
        // The workbook would refuse a name differing only in letter case: the counter goes on.
        {"letter case differs: taken", {"data"}, {"Data"}, {"Data1"}},
        {"folded fully: taken", {QStringLiteral("Stra\u00DFe")}, {"STRASSE"}, {"STRASSE1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto book = workbookWithSheets(c.sheets);
        // Reset ignores the name it is given, returns the empty text and puts the counter back to
        // 0 before each case.
        EXPECT_EQ(uniqueSheetName("ignored", book, NameCounter::Reset), "");
        for (size_t i = 0; i < c.wanted.size(); ++i)
            EXPECT_EQ(uniqueSheetName(c.wanted[i], book, NameCounter::Keep), c.expected[i]);
    }
}

TEST_F(ExcelRoutinesTest, The256thCollisionOfARunOverflows)
{
    auto book = workbookWithSheets({"S"});
    uniqueSheetName("", book, NameCounter::Reset);
    // The returned names are never added as sheets, so "S" collides every time and each call
    // returns "S" with the counter just raised, from S1 to S255.
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(uniqueSheetName("S", book, NameCounter::Keep), "S" + QString::number(i + 1));
    EXPECT_EQ(sheetNameCounter(), 255);
    // The counter already stands at 255, so the next collision throws instead of wrapping to 0.
    EXPECT_THROW(uniqueSheetName("S", book, NameCounter::Keep), std::runtime_error);
}

// The run's check and the workbook's rule are one: whatever the check lets through, a sheet can
// be named, and whatever it stops, the workbook would refuse.
TEST_F(ExcelRoutinesTest, SheetNameExistsComparesAsTheWorkbookDoes)
{
    // The sharp s is here to show that the look-up folds letters fully, so STRASSE counts as
    // taken.
    auto book = workbookWithSheets({"Data", "Report", QStringLiteral("Stra\u00DFe")});
    const std::pair<QString, bool> cases[] = {
        {"Report", true}, {"report", true}, {"REPORT", true}, {"STRASSE", true},
        {"Data ", false}, {"Dat", false}, {"Data1", false},
    };
    for (const auto &[name, taken] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(sheetNameExists(book, name), taken);
        // Naming a fourth sheet so fails exactly when the name is taken.
        auto sheets = book->Sheets();
        // Each name is also tried on a newly added fourth sheet, which is deleted again so the
        // next case starts from the same three sheets.
        sheets->add(sheets->item(sheets->count()));
        bool refused = false;
        try {
            book->ActiveSheet()->setName(name);
        } catch (const std::exception &) {
            refused = true;
        }
        EXPECT_EQ(refused, taken);
        book->ActiveSheet()->Delete();
    }
}

TEST_F(ExcelRoutinesTest, ActiveSheetHasNoRowsOnlyForAChartSheet)
{
    auto book = workbookWithSheets({"Data"});
    EXPECT_FALSE(activeSheetHasNoRows(book));
    // A chart sheet is inserted straight into the server's workbook and then selected, making it
    // the active sheet; reading its row count fails, so the routine answers true.
    server.liveInstances().front()->workbooks().front()->insertSheet(1, "Chart1", spreadsheet::SheetKind::Chart);
    book->Sheets()->item(2)->Select();
    EXPECT_TRUE(activeSheetHasNoRows(book));
}

// An open workbook window does not disturb an import here; only another import still going
// does, and only then does the run ask before it starts.
TEST_F(ExcelRoutinesTest, WarnsOnlyWhileAnotherImportRunsAndNoStops)
{
    ScriptedDialogs dialogs;
    auto app = server.createObject(kExcelClass);
    // An open workbook window alone must not count as another run.
    server.liveInstances().front()->setWindowOpen(true);
    // With only this run's mark alive the count is 1, so no dialog is shown.
    const ImportRunMark thisRun;
    EXPECT_FALSE(warnIfAnotherImportRuns(dialogs));
    EXPECT_TRUE(dialogs.shown.empty());

    // A second live mark raises the count to 2. The scripted answers make the first call go on
    // (Yes gives false) and the second stop (No gives true).
    const ImportRunMark otherRun;
    dialogs.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No};
    EXPECT_FALSE(warnIfAnotherImportRuns(dialogs));
    EXPECT_TRUE(warnIfAnotherImportRuns(dialogs));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Another import is still running. Starting this one now would mix the files of "
                                     "both into each other's progress.\r\n\r\nWould you like to proceed anyway?");
    EXPECT_EQ(dialogs.shown[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::None);
}

TEST_F(ExcelRoutinesTest, StartUpCheckEndsTheProgramWhenNoInstanceCanBeCreated)
{
    ScriptedDialogs dialogs;
    // The faulty server passes calls on to the real server until told to fail one, and records the
    // calls in its log.
    testing_fakes::FaultyServer faulty(server);
    EXPECT_EQ(checkSpreadsheetAvailable(faulty, dialogs), StartUp::CanGoOn);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(server.liveInstances().empty()); // the instance was dropped at once
    // Dropping the handle is enough; the check never asks the instance to quit.
    EXPECT_FALSE(faulty.log.calls.contains("Application.Quit"));

    // From here on every creation fails, so the check shows one OK message and reports that the
    // program must end.
    faulty.log.failAlways("CreateObject");
    EXPECT_EQ(checkSpreadsheetAvailable(faulty, dialogs), StartUp::MustEnd);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
              "1. Please make sure Excel is installed on this computer.\r\n\r\n"
              "2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any "
              "interrupting window (such as an Excel file recovery window).\r\n\r\n"
              "3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens normally "
              "without any interrupting messages.\r\n\r\n"
              "4. All versions of Excel are supported by this software except for the rare Excel Starter and "
              "Student editions.");
    EXPECT_EQ(dialogs.shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::None);
}

} // namespace
