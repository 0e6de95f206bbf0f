// The import run against the real spreadsheet application, with a fault-injecting wrapper where
// a test needs a step to fail.
#include "testing/import_run_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

using namespace import;
using spreadsheet::Cell;
using spreadsheet::CellRect;
using spreadsheet::SheetModel;

namespace {

using import_tests::ImportRunTest;
using testing_fakes::FakeHost;

using testing_fakes::KeepingPresenter;


TEST_F(ImportRunTest, EmptyListSaysSoAndCreatesNothing)
{
    run();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{"No files added."});
    EXPECT_EQ(faulty.log.count("CreateObject"), 0);
    EXPECT_EQ(host.pointers, (std::vector<int>{11, 0}));
    EXPECT_TRUE(reporter.reports.empty());
}

// An open workbook window is no reason to ask; a run started while another still goes is, and
// No ends that second run before it makes anything.
TEST_F(ImportRunTest, OnlyARunStartedDuringAnotherAsksFirst)
{
    auto running = server.createObject("Excel.Application");
    server.liveInstances().front()->setWindowOpen(true);
    host.list = {table("a.htm", 1, 1)};
    int nested = 0;
    host.onPointer = [&] {
        if (nested++ == 0) // the first run's first pointer change: start a second run
            run();
    };
    dialogs.answers = {platform::MessageAnswer::No};
    run();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Another import is still running."));
    EXPECT_EQ(dialogs.shown[1].text, "Done.");
    EXPECT_EQ(faulty.log.count("CreateObject"), 2); // the first run's target and its one source
    EXPECT_EQ(result()->sheet(0)->cell(0, 0), Cell::ofText("a r1c1"));
}

// Stopping keeps what was imported: the run ends after the file it is on, shows the workbook and
// says how many files were left out.
TEST_F(ImportRunTest, AStoppedRunKeepsWhatItImportedAndSaysWhatWasLeft)
{
    for (const bool oneSheet : {true, false}) {
        SCOPED_TRACE(oneSheet);
        presenter->shown.clear();
        dialogs.shown.clear();
        host.oneSheet = oneSheet;
        host.list = {table("a.htm", 1, 1), table("b.htm", 1, 1), table("c.htm", 1, 1), table("d.htm", 1, 1)};
        int asked = 0;
        host.stopAfter = [&] { return ++asked >= 1; }; // asked before b: stop there
        run();
        host.stopAfter = nullptr;
        auto book = result();
        ASSERT_TRUE(book);
        EXPECT_EQ(book->sheet(0)->cell(0, 0), Cell::ofText("a r1c1"));
        EXPECT_EQ(book->sheet(0)->usedArea(), (CellRect{0, 0, 0, 0}));
        EXPECT_EQ(book->sheetCount(), 1);
        EXPECT_EQ(dialogs.texts(),
                  std::vector<QString>{"Stopped. 3 of 4 files were left out; the workbook holds the files imported before."});
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST_F(ImportRunTest, TopToBottomStacksBlocksByTheirRowCount)
{
    host.list = {table("a.htm", 5, 2), table("b.htm", 3, 1), table("c.htm", 2, 3)};
    run();
    auto book = result();
    ASSERT_TRUE(book);
    const SheetModel &sheet = *book->sheet(0);
    EXPECT_EQ(sheet.cell(0, 0), Cell::ofText("a r1c1"));
    EXPECT_EQ(sheet.cell(4, 1), Cell::ofText("a r5c2"));
    EXPECT_EQ(sheet.cell(5, 0), Cell::ofText("b r1c1")); // A6
    EXPECT_EQ(sheet.cell(7, 0), Cell::ofText("b r3c1"));
    EXPECT_EQ(sheet.cell(8, 0), Cell::ofText("c r1c1")); // A9
    EXPECT_EQ(sheet.usedArea(), (CellRect{0, 0, 9, 2}));
    EXPECT_EQ(sheet.selectedCell(), SheetModel::Position(0, 0));
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{"Done."});
    EXPECT_TRUE(presenter->shown.back()->isVisible());
}

TEST_F(ImportRunTest, LeftToRightPlacesBlocksSideBySide)
{
    host.topToBottom = false;
    host.list = {table("a.htm", 2, 4), table("b.htm", 1, 2), table("c.htm", 1, 1)};
    run();
    const SheetModel &sheet = *result()->sheet(0);
    EXPECT_EQ(sheet.cell(0, 4), Cell::ofText("b r1c1")); // E1
    EXPECT_EQ(sheet.cell(0, 6), Cell::ofText("c r1c1")); // G1
    EXPECT_EQ(sheet.cell(1, 3), Cell::ofText("a r2c4"));
}

TEST_F(ImportRunTest, DirectionIsReadAfterEveryBlock)
{
    host.list = {table("a.htm", 2, 2), table("b.htm", 1, 1)};
    faulty.log.afterOpen = [&](const QString &) { host.topToBottom = false; };
    run();
    // The first block's anchor was taken with the direction read after it: left to right.
    EXPECT_EQ(result()->sheet(0)->cell(0, 2), Cell::ofText("b r1c1"));
}

TEST_F(ImportRunTest, ProgressNamesEachFileThenResets)
{
    host.list = {table("one.htm", 1, 1), table("two.htm", 1, 1), table("three.htm", 1, 1)};
    run();
    ASSERT_EQ(host.progress.size(), 4u);
    EXPECT_DOUBLE_EQ(host.progress[0], 100.0 / 3);
    EXPECT_DOUBLE_EQ(host.progress[1], 200.0 / 3);
    EXPECT_DOUBLE_EQ(host.progress[2], 100.0);
    EXPECT_DOUBLE_EQ(host.progress[3], 0.0);
    EXPECT_EQ(host.progressTexts, (std::vector<QString>{"Processing: one.htm", "Processing: two.htm",
                                                        "Processing: three.htm", "Progress Bar"}));
    EXPECT_EQ(host.yields, 6);
    EXPECT_EQ(host.pointers.front(), 11);
    EXPECT_EQ(host.pointers.back(), 0);
}

TEST_F(ImportRunTest, VersionDecidesBetweenPlainAndHtmlPaste)
{
    const std::pair<const char *, const char *> cases[] = {{"12.0", "Sheet.Paste"}, {"14.0", "Sheet.PasteSpecial"}};
    for (const auto &[version, member] : cases) {
        SCOPED_TRACE(version);
        server.defaultVersion = version;
        faulty.log.calls.clear();
        host.list = {table("a.htm", 1, 1)};
        run();
        EXPECT_TRUE(faulty.log.calls.contains(member));
        EXPECT_EQ(faulty.log.calls.count("Sheet.Paste") + faulty.log.calls.count("Sheet.PasteSpecial"), 1);
    }
}

TEST_F(ImportRunTest, SheetPerFileNamesSheetsUniquelyAndDropsPlaceholders)
{
    server.defaultSheetsInNewWorkbook = 3;
    host.oneSheet = false;
    host.list = {table("Data.htm", 1, 1),   table("Data.htm", 2, 1),   table("Report.htm", 1, 1),
                 table("Report.htm", 1, 1), table("Summary.htm", 1, 1), table("Summary.htm", 1, 1)};
    run();
    EXPECT_EQ(sheetNames(), (std::vector<QString>{"Data", "Data1", "Report", "Report2", "Summary", "Summary3"}));
    auto book = result();
    EXPECT_EQ(book->activeIndex(), 0);
    EXPECT_EQ(book->sheet(1)->cell(1, 0), Cell::ofText("Data r2c1"));
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(ImportRunTest, SheetPerFileKeepsSourceNamesThatLookLikeDefaultNames)
{
    // The placeholders hold the first default names, so the sheet added for "Sheet1" is named by
    // the application after them and "Sheet1" is still free for it.
    server.defaultSheetsInNewWorkbook = 3;
    host.oneSheet = false;
    host.list = {table("Sheet1.htm", 1, 1), table("Sheet2.htm", 1, 1), table("Sheet1.htm", 1, 1)};
    run();
    EXPECT_EQ(sheetNames(), (std::vector<QString>{"Sheet1", "Sheet2", "Sheet11"}));
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(ImportRunTest, HiddenSourceSheetsAreImported)
{
    host.oneSheet = false;
    host.list = {table("Visible.htm", 1, 1)};
    faulty.log.afterOpen = [&](const QString &) {
        auto book = server.liveInstances().back()->workbooks().back();
        auto hidden = book->insertSheet(1, "Hidden");
        hidden->setCell(0, 0, Cell::ofText("secret"));
        hidden->setHidden(true);
    };
    run();
    EXPECT_EQ(sheetNames(), (std::vector<QString>{"Visible", "Hidden"}));
    EXPECT_EQ(result()->sheet(1)->cell(0, 0), Cell::ofText("secret"));
    EXPECT_FALSE(result()->sheet(1)->isHidden());
}

TEST_F(ImportRunTest, ChartSheetIsSkippedInOneSheetButReportedPerSheet)
{
    const auto addChart = [&](const QString &) {
        server.liveInstances().back()->workbooks().back()->insertSheet(0, "Chart1", spreadsheet::SheetKind::Chart);
    };
    host.list = {table("a.htm", 1, 1)};
    faulty.log.afterOpen = addChart;
    run();
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(result()->sheet(0)->cell(0, 0), Cell::ofText("a r1c1"));

    presenter->shown.clear();
    host.oneSheet = false;
    run();
    EXPECT_EQ(reporter.statements(), std::vector<int>{216});
    EXPECT_EQ(reporter.reports[0].description,
              "Unable to get the UsedRange property of the Chart class: a chart sheet has no cells");
}

// A file that cannot be opened (missing, binary, a folder in its place) between two good ones
// gives one report, at the open step; the steps that needed the opened workbook are skipped
// without reports of their own, and both good files arrive.
TEST_F(ImportRunTest, FileThatCannotBeOpenedGivesOneReportAndTheRunGoesOn)
{
    QFile binary(dir.filePath("binary.htm"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    binary.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.htm"));
    QFile huge(dir.filePath("huge.htm")); // sparse: takes no room on the disk
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(257) * 1024 * 1024));
    huge.close();
    struct Case
    {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath("missing.htm"), "the file does not exist"},
        {dir.filePath("binary.htm"), "the file holds binary data, not HTML text"},
        {dir.filePath("folder.htm"), "it is a folder, not a file"},
        {dir.filePath("huge.htm"), "files larger than 256 MB cannot be opened"},
    };
    for (const bool oneSheet : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.file.toStdString() + (oneSheet ? " into one sheet" : " a sheet per file"));
            reporter.reports.clear();
            presenter->shown.clear();
            dialogs.shown.clear();
            host.pointers.clear();
            host.oneSheet = oneSheet;
            host.list = {table("first.htm", 1, 1), c.file, table("last.htm", 1, 1)};
            run();
            ASSERT_EQ(reporter.statements(), std::vector<int>{oneSheet ? 128 : 206});
            EXPECT_TRUE(reporter.reports[0].description.startsWith(
                "Open method of Workbooks class failed: \"" + c.file + "\" could not be opened: "))
                << reporter.reports[0].description.toStdString();
            EXPECT_TRUE(reporter.reports[0].description.contains(c.reason)) << reporter.reports[0].description.toStdString();
            EXPECT_EQ(reporter.reports[0].location, "Ferrulin2021/08/31.Form1.PushButton2_Click");
            auto book = result();
            ASSERT_TRUE(book);
            if (oneSheet) {
                EXPECT_EQ(book->sheet(0)->cell(0, 0), Cell::ofText("first r1c1"));
                EXPECT_EQ(book->sheet(0)->cell(1, 0), Cell::ofText("last r1c1"));
            } else {
                ASSERT_EQ(book->sheetCount(), 2);
                EXPECT_EQ(book->sheet(0)->cell(0, 0), Cell::ofText("first r1c1"));
                EXPECT_EQ(book->sheet(1)->cell(0, 0), Cell::ofText("last r1c1"));
            }
            EXPECT_EQ(dialogs.texts(), std::vector<QString>{"Done."});
            ASSERT_FALSE(host.pointers.empty());
            EXPECT_EQ(host.pointers.back(), 0); // the hourglass goes after the reported failure
        }
    }
}

TEST_F(ImportRunTest, AnEntryThatCannotBeReadDoesNotImportThePreviousFileAgain)
{
    host.list = {table("a.htm", 1, 1), table("b.htm", 1, 1)};
    // The second entry is gone by the time the run reaches it (the list shrank under the run).
    faulty.log.afterOpen = [&](const QString &) { host.list.resize(1); };
    run();
    const std::vector<int> expected{122, 128};
    EXPECT_EQ(reporter.statements(), expected);
    EXPECT_EQ(reporter.reports[0].description, "Index out of bounds");
    EXPECT_EQ(reporter.reports[1].description,
              "Open method of Workbooks class failed: \"\" could not be opened: the file does not exist");
    EXPECT_EQ(result()->sheet(0)->usedArea(), (CellRect{0, 0, 0, 0})); // a.htm once, nothing else
}

TEST_F(ImportRunTest, BlocksPastTheLastRowAreRefusedAndLaterBlocksThatFitAreKept)
{
    // Two sources of 600,000 rows cannot both stand in one sheet of 1,048,576 rows.
    host.list = {table("big1.htm", 1, 1), table("big2.htm", 1, 1), table("small.htm", 2, 1)};
    int opened = 0;
    faulty.log.afterOpen = [&](const QString &) {
        if (++opened > 2)
            return;
        auto sheet = server.liveInstances().back()->workbooks().back()->sheet(0);
        for (std::int32_t r = 1; r < 600000; ++r)
            sheet->setCell(r, 0, Cell::ofNumber(r));
    };
    run();
    ASSERT_EQ(reporter.statements(), std::vector<int>{146});
    EXPECT_EQ(reporter.reports[0].description,
              "PasteSpecial method of Worksheet class failed: a block of 600000 rows and 1 columns does not fit at "
              "A600001: a sheet ends at row 1048576 and column XFD");
    const SheetModel &sheet = *result()->sheet(0);
    EXPECT_EQ(sheet.cell(599999, 0), Cell::ofNumber(599999));
    EXPECT_EQ(sheet.cell(600000, 0), Cell::ofText("small r1c1")); // the block that fits comes next
    EXPECT_EQ(sheet.cell(600001, 0), Cell::ofText("small r2c1"));
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{"Done."});
}

// An empty first file leaves an empty row (or column) before the next block; every later block
// still goes after the last used row, not after as many rows as are used.
TEST_F(ImportRunTest, AfterAnEmptyFirstFileNoBlockOverwritesTheOneBefore)
{
    struct Case
    {
        bool topToBottom;
        CellRect lastOfA; // where a's last cell must stand
        CellRect firstOfB;
    } cases[] = {
        {true, {3, 1, 3, 1}, {4, 0, 4, 0}},
        {false, {2, 2, 2, 2}, {0, 3, 0, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topToBottom ? "top to bottom" : "left to right");
        host.topToBottom = c.topToBottom;
        host.list = {write("empty.htm", ""), table("a.htm", 3, 2), table("b.htm", 2, 2)};
        presenter->shown.clear();
        run();
        const SheetModel &sheet = *result()->sheet(0);
        EXPECT_EQ(sheet.cell(c.lastOfA.top, c.lastOfA.left), Cell::ofText("a r3c2"));
        EXPECT_EQ(sheet.cell(c.firstOfB.top, c.firstOfB.left), Cell::ofText("b r1c1"));
        EXPECT_TRUE(reporter.reports.empty());
    }
}

// A block that ends on the sheet's last row leaves no room below it: the next block is refused
// with a report instead of being pasted over it.
TEST_F(ImportRunTest, ABlockThatFillsTheSheetIsNeverOverwritten)
{
    host.list = {table("full.htm", 1, 1), table("small.htm", 1, 1)};
    bool first = true;
    faulty.log.afterOpen = [&](const QString &) {
        if (!std::exchange(first, false))
            return;
        auto sheet = server.liveInstances().back()->workbooks().back()->sheet(0);
        sheet->setCell(spreadsheet::kMaxRows - 1, 0, Cell::ofText("last row"));
    };
    run();
    EXPECT_EQ(reporter.statements(), (std::vector<int>{154, 146, 154}));
    EXPECT_EQ(reporter.reports[1].description,
              "There is no room left on the sheet for this block: it would overwrite a block placed before");
    const SheetModel &sheet = *result()->sheet(0);
    EXPECT_EQ(sheet.cell(0, 0), Cell::ofText("full r1c1"));
    EXPECT_EQ(sheet.cell(spreadsheet::kMaxRows - 1, 0), Cell::ofText("last row"));
}

TEST_F(ImportRunTest, RefusedRenameLeavesTheDefaultName)
{
    host.oneSheet = false;
    host.list = {table("a.htm", 1, 1)};
    faulty.log.failAt("Sheet.setName", 2, "Unable to set the Name property of the Worksheet class: refused");
    run();
    EXPECT_EQ(reporter.statements(), std::vector<int>{234});
    // The new workbook's own sheet took Sheet1 before it became the placeholder.
    EXPECT_EQ(sheetNames(), std::vector<QString>{"Sheet2"});
}

// Nothing imported: the failed file's report is the only one, and the workbook's one sheet is
// an empty sheet with an ordinary name, not a placeholder.
TEST_F(ImportRunTest, NothingImportedLeavesOneOrdinaryEmptySheet)
{
    host.oneSheet = false;
    host.list = {dir.filePath("missing.htm")};
    run();
    EXPECT_EQ(reporter.statements(), std::vector<int>{206});
    EXPECT_EQ(sheetNames(), std::vector<QString>{"Sheet1"});
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{"Done."});
    EXPECT_EQ(host.pointers.back(), 0);
}

TEST_F(ImportRunTest, FailingTestsTakeTheStepAfterThem)
{
    host.topToBottom = false;
    host.topToBottomFails = true; // 152 fails: the top-to-bottom anchor 154 follows
    host.list = {table("a.htm", 2, 2), table("b.htm", 1, 1)};
    faulty.log.failAt("Application.Version", 1); // 144 fails: the "HTML" paste 146 follows
    server.defaultVersion = "12.0";
    run();
    EXPECT_EQ(reporter.statements(), (std::vector<int>{144, 152, 152}));
    EXPECT_EQ(faulty.log.calls.count("Sheet.PasteSpecial"), 1);
    EXPECT_EQ(result()->sheet(0)->cell(2, 0), Cell::ofText("b r1c1")); // A3: stacked
}

TEST_F(ImportRunTest, FailingPasteStillTurnsAlertsBackOn)
{
    host.list = {table("a.htm", 1, 1)};
    faulty.log.failAt("Sheet.PasteSpecial", 1);
    run();
    EXPECT_EQ(reporter.statements(), std::vector<int>{146});
    const auto &calls = faulty.log.calls;
    const auto paste = calls.indexOf("Sheet.PasteSpecial");
    EXPECT_EQ(calls.mid(paste + 1).indexOf("Application.DisplayAlerts=True"), 0);
    EXPECT_EQ(calls.count("Sheet.Paste"), 0); // the else branch is skipped
}

TEST_F(ImportRunTest, EntriesAddedDuringTheRunCountInProgressButAreNotImported)
{
    host.list = {table("a.htm", 1, 1), table("b.htm", 1, 1)};
    const QString extra = table("c.htm", 1, 1);
    int yields = 0;
    faulty.log.afterOpen = [&](const QString &) {
        if (++yields == 1)
            host.list.push_back(extra);
    };
    run();
    EXPECT_DOUBLE_EQ(host.progress[0], 50.0);
    EXPECT_DOUBLE_EQ(host.progress[1], 200.0 / 3);
    EXPECT_EQ(result()->sheet(0)->usedArea(), (CellRect{0, 0, 1, 0}));
}

} // namespace
