// The automation operations of the spreadsheet application, driven through the platform
// interfaces exactly as the import drives them.
#include "spreadsheet/automation/clipboard.h"
#include "spreadsheet/automation/server.h"
#include "testing/keeping_presenter.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace spreadsheet;
using core::AutomationError;

namespace {

using RecordingPresenter = testing_fakes::KeepingPresenter;

// Runs `call` and returns the AutomationError's message, or "(no failure)" when it returns
// normally; any other exception passes on to the test.
std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AutomationError &e) {
        return e.what();
    }
    return "(no failure)";
}

class AutomationTest : public ::testing::Test
{
protected:
    // The clipboard is one object for the whole process, so it is emptied before each test;
    // otherwise a block copied in one test could be pasted in the next.
    void SetUp() override { Clipboard::instance().clear(); }

    // item(count()) picks the last workbook, the one just added, provided add puts it at the end.
    core::WorkbookHandle newWorkbook(const core::ApplicationHandle &app)
    {
        auto books = app->Workbooks();
        books->add();
        return books->item(books->count());
    }

    // The presenter keeps in `shown` each instance handed to it, which the tests read to see
    // whether an instance was made visible.
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    SpreadsheetServer server{presenter};
};

TEST_F(AutomationTest, CreatesSeparateHiddenInstancesWithoutWorkbooks)
{
    // The two class names differ only in letter case, and both are accepted.
    auto first = server.createObject("Excel.Application");
    auto second = server.createObject("excel.application");
    EXPECT_EQ(first->Workbooks()->count(), 0);
    EXPECT_EQ(first->Version(), "16.0");
    newWorkbook(first);
    // Each createObject gives its own instance: a workbook added to the first is not seen in the
    // second.
    EXPECT_EQ(second->Workbooks()->count(), 0);
    // Making instances and adding workbooks shows nothing until Visible is set.
    EXPECT_TRUE(presenter->shown.empty());
    EXPECT_EQ(failureOf([&] { server.createObject("Word.Application"); }),
              "CreateObject failed: no component is registered under the class name \"Word.Application\"");
}

TEST_F(AutomationTest, AttachingFindsOnlyAnInstanceWhoseWindowIsOpen)
{
    // With no instance at all, attaching fails.
    EXPECT_NE(failureOf([&] { server.getObject("Excel.Application"); }), "(no failure)");
    auto app = server.createObject("Excel.Application");
    newWorkbook(app);
    app->setVisible(true);
    ASSERT_EQ(presenter->shown.size(), 1u);
    // Being shown is not enough: attaching also needs the presenter's window to be open.
    EXPECT_NE(failureOf([&] { server.getObject("Excel.Application"); }), "(no failure)");
    presenter->shown[0]->setWindowOpen(true);
    EXPECT_EQ(server.getObject("Excel.Application")->defaultValue(), "Microsoft Excel");
    // Once the window closes, the instance cannot be attached to again.
    presenter->shown[0]->setWindowOpen(false);
    EXPECT_NE(failureOf([&] { server.getObject("Excel.Application"); }), "(no failure)");
}

TEST_F(AutomationTest, NewWorkbookHasTheInstanceDefaultSheetsWithA1Selected)
{
    // Set before the instance is made, so its new workbook gets three sheets.
    server.defaultSheetsInNewWorkbook = 3;
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto sheets = book->Sheets();
    ASSERT_EQ(sheets->count(), 3);
    for (long i = 1; i <= 3; ++i)
        EXPECT_EQ(sheets->item(i)->name(), QStringLiteral("Sheet%1").arg(i));
    EXPECT_EQ(book->ActiveSheet()->name(), "Sheet1");
    auto instance = server.liveInstances().front();
    // Model positions count from 0 as (row, column), so (0, 0) is A1; the automation side counts
    // from 1.
    EXPECT_EQ(instance->workbooks().front()->activeSheet()->selectedCell(), SheetModel::Position(0, 0));
}

TEST_F(AutomationTest, OutOfRangeItemsFailWithTheirReason)
{
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    // Items count from 1, so with one workbook index 2 is one past the end; the message gives both
    // the index and the count.
    EXPECT_EQ(failureOf([&] { app->Workbooks()->item(2); }),
              "Unable to get the Item property of the Workbooks class: subscript out of range: there is no item 2 "
              "(the collection holds 1 workbooks)");
    // Index 0 fails too, since counting starts at 1.
    EXPECT_NE(failureOf([&] { book->Sheets()->item(0); }), "(no failure)");
    EXPECT_NE(failureOf([&] { book->Sheets()->item(2); }), "(no failure)");
}

TEST_F(AutomationTest, AddedSheetGoesAfterTheGivenSheetWithTheNextDefaultName)
{
    server.defaultSheetsInNewWorkbook = 2;
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto sheets = book->Sheets();
    // After the rename the sheets are named Sheet3 and Sheet2.
    sheets->item(1)->setName("Sheet3");
    sheets->add(sheets->item(1)); // Sheet3, new, Sheet2: Sheet1 was given already, Sheet3 is taken
    ASSERT_EQ(sheets->count(), 3);
    EXPECT_EQ(sheets->item(2)->name(), "Sheet4");
    // An added sheet becomes the active one.
    EXPECT_EQ(book->ActiveSheet()->name(), "Sheet4");
    // Adding after the last sheet appends at the end, and the default number goes on from 4 to 5.
    sheets->add(sheets->item(sheets->count()));
    EXPECT_EQ(sheets->item(4)->name(), "Sheet5");
    EXPECT_EQ(book->ActiveSheet()->name(), "Sheet5");
}

TEST_F(AutomationTest, SheetNamesFollowTheRulesOfSpreadsheetFiles)
{
    server.defaultSheetsInNewWorkbook = 2;
    auto app = server.createObject("Excel.Application");
    auto sheet = newWorkbook(app)->Sheets()->item(1);
    struct Case
    {
        QString name;
        std::string failure; // empty: accepted
    };
    // 31 characters pass and 32 do not; an empty name fails; / [ ] ? are refused; an apostrophe is
    // refused at either end; "sheet2" clashes with the existing Sheet2, since names are compared
    // ignoring letter case.
    const Case cases[] = {
        {"Data", ""},
        {QString(31, u'x'), ""},
        {"Temp Sheet xx1", ""},
        {"Ümlaut ✓", ""},
        {"", "a sheet name must be 1 to 31 characters long"},
        {QString(32, u'x'), "a sheet name must be 1 to 31 characters long"},
        {"a/b", "cannot contain"},
        {"a[b]", "cannot contain"},
        {"what?", "cannot contain"},
        {"'quoted", "apostrophe"},
        {"quoted'", "apostrophe"},
        {"sheet2", "a sheet with this name already exists"},
    };
    for (const auto &c : cases) {
        // Reset before each case, so that a refused name can be seen to leave the old one in place
        // and the last accepted name cannot clash with the next case.
        sheet->setName("Before");
        const std::string failure = failureOf([&] { sheet->setName(c.name); });
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "(no failure)") << c.name.toStdString();
            EXPECT_EQ(sheet->name(), c.name);
        } else {
            // Only fragments of the reason are checked, inside the wording that setFailed builds
            // for a property that could not be set.
            EXPECT_NE(failure.find("Unable to set the Name property of the Worksheet class: "), std::string::npos)
                << c.name.toStdString();
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.name.toStdString() << ": " << failure;
            EXPECT_EQ(sheet->name(), "Before");
        }
    }
}

TEST_F(AutomationTest, DeletingKeepsOneVisibleSheetAndRetiresTheHandle)
{
    server.defaultSheetsInNewWorkbook = 2;
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto first = book->Sheets()->item(1);
    auto second = book->Sheets()->item(2);
    // The handle `first` now names a sheet that is no longer in the workbook, so its problem check
    // reports it deleted.
    first->Delete();
    EXPECT_EQ(book->Sheets()->count(), 1);
    EXPECT_EQ(failureOf([&] { first->name(); }),
              "Unable to get the Name property of the Worksheet class: the sheet has been deleted");
    // The last visible sheet cannot be deleted, and the refused call leaves the count at 1.
    EXPECT_EQ(failureOf([&] { second->Delete(); }),
              "Delete method of Worksheet class failed: a workbook must keep at least one visible sheet");
    EXPECT_EQ(book->Sheets()->count(), 1);
}

TEST_F(AutomationTest, HiddenSheetCanBeShownAndSelected)
{
    server.defaultSheetsInNewWorkbook = 2;
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto second = book->Sheets()->item(2);
    second->setVisible(false);
    // A hidden sheet cannot be selected.
    EXPECT_NE(failureOf([&] { second->Select(); }), "(no failure)");
    // Hiding Sheet1 as well would leave no visible sheet, so it is refused.
    EXPECT_NE(failureOf([&] { book->Sheets()->item(1)->setVisible(false); }), "(no failure)");
    second->setVisible(true);
    second->Select();
    EXPECT_EQ(book->ActiveSheet()->name(), "Sheet2");
}

TEST_F(AutomationTest, ChartSheetHasNoRows)
{
    auto app = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto model = server.liveInstances().front()->workbooks().front();
    // The model counts from 0, so inserting at 1 puts the chart after Sheet1, where the automation
    // side calls it item 2.
    model->insertSheet(1, "Chart1", SheetKind::Chart);
    auto chart = book->Sheets()->item(2);
    chart->Select();
    // ActiveSheet now gives the chart, and its failure names the Chart class and not Worksheet.
    EXPECT_EQ(failureOf([&] { book->ActiveSheet()->Rows(); }),
              "Unable to get the Rows property of the Chart class: a chart sheet has no cells");
    EXPECT_NE(failureOf([&] { chart->UsedRange(); }), "(no failure)");
    // A worksheet reports the full sheet height of 1,048,576 rows, not just its used rows.
    EXPECT_EQ(book->Sheets()->item(1)->Rows()->count(), 1048576);
}

TEST_F(AutomationTest, UsedRangeOfAnEmptySheetIsA1)
{
    auto app = server.createObject("Excel.Application");
    auto used = newWorkbook(app)->ActiveSheet()->UsedRange();
    // Even an empty sheet has a used range of one cell.
    EXPECT_EQ(used->Rows()->count(), 1);
    EXPECT_EQ(used->Columns()->count(), 1);
}

TEST_F(AutomationTest, CellsAndRangeSelectTheirTopLeftCell)
{
    auto app = server.createObject("Excel.Application");
    auto sheet = newWorkbook(app)->ActiveSheet();
    auto model = server.liveInstances().front()->workbooks().front()->activeSheet();
    // Cells takes (row, column) counting from 1, so Cells(6, 1) is model position (5, 0).
    sheet->Cells(6, 1)->Select();
    EXPECT_EQ(model->selectedCell(), SheetModel::Position(5, 0));
    sheet->Range("C2:D9")->Select();
    // C2 is row 1, column 2 when counting from 0.
    EXPECT_EQ(model->selectedCell(), SheetModel::Position(1, 2));
    // C2:D9 covers rows 2 to 9 (8 rows) and columns C to D (2 columns).
    EXPECT_EQ(sheet->Range("C2:D9")->Rows()->count(), 8);
    EXPECT_EQ(sheet->Range("C2:D9")->Columns()->count(), 2);
    EXPECT_NE(failureOf([&] { sheet->Cells(0, 1); }), "(no failure)");
    // Column 16385 is one past XFD, the last column, which is 16384.
    EXPECT_NE(failureOf([&] { sheet->Cells(1, 16385); }), "(no failure)");
    // A1 notation has no row 0, and "hello" is no reference at all.
    EXPECT_NE(failureOf([&] { sheet->Range("A0"); }), "(no failure)");
    EXPECT_NE(failureOf([&] { sheet->Range("hello"); }), "(no failure)");
}

TEST_F(AutomationTest, CopyInOneInstancePastesInAnotherWithEverythingKept)
{
    auto source = server.createObject("Excel.Application");
    auto target = server.createObject("Excel.Application");
    newWorkbook(source);
    newWorkbook(target);
    auto sourceModel = server.liveInstances()[0]->workbooks().front()->activeSheet();
    auto targetModel = server.liveInstances()[1]->workbooks().front()->activeSheet();
    CellFormat bold;
    bold.bold = true;
    // Model positions count from 0: (1, 1) is B2, so the filled cells span B2:C3.
    sourceModel->setCell(1, 1, Cell::ofText("Name", internFormat(bold)));
    sourceModel->setCell(1, 2, Cell::ofNumber(42));
    sourceModel->setCell(2, 1, Cell::ofText("x"));
    sourceModel->addMerge({2, 1, 2, 2});
    sourceModel->setHyperlink(1, 2, "https://example.org/");

    auto sourceSheet = source->Workbooks()->item(1)->ActiveSheet();
    auto used = sourceSheet->UsedRange();
    // The used range starts at the first filled cell, B2, not at A1: a range from A1 would be
    // three rows by three columns.
    EXPECT_EQ(used->Rows()->count(), 2);
    EXPECT_EQ(used->Columns()->count(), 2);
    used->Copy();
    auto targetSheet = target->Workbooks()->item(1)->ActiveSheet();
    // Cells(3, 4) is D3, model position (2, 3), where the block's top-left cell lands.
    targetSheet->Cells(3, 4)->Select();
    // The block, with its formats, merge and hyperlink, goes through the shared clipboard into
    // another instance.
    targetSheet->PasteSpecial("HTML");

    EXPECT_EQ(targetModel->cell(2, 3), Cell::ofText("Name", internFormat(bold)));
    EXPECT_EQ(targetModel->cell(2, 4), Cell::ofNumber(42));
    EXPECT_EQ(targetModel->cell(3, 3), Cell::ofText("x"));
    ASSERT_EQ(targetModel->merges().size(), 1u);
    // Each position moves by the offset from B2 (1, 1) to D3 (2, 3), one row and two columns, so
    // the merge {2, 1, 2, 2} becomes {3, 3, 3, 4}.
    EXPECT_EQ(targetModel->merges()[0], (CellRect{3, 3, 3, 4}));
    EXPECT_EQ(targetModel->hyperlink(2, 4), "https://example.org/");

    // A second paste over the same place replaces what was there.
    sourceModel->setCell(2, 1, Cell());
    // Clearing the source removes the merge as well, so the second copy carries neither the text
    // nor the merge.
    sourceModel->clear({2, 1, 2, 2});
    // The same area as before, pasted at D3, which is still selected, so the empty cell and the
    // missing merge replace the earlier paste.
    sourceSheet->Range("B2:C3")->Copy();
    targetSheet->Paste();
    EXPECT_EQ(targetModel->cell(3, 3), Cell());
    EXPECT_TRUE(targetModel->merges().empty());
}

TEST_F(AutomationTest, PasteFailuresChangeNothing)
{
    auto app = server.createObject("Excel.Application");
    auto sheet = newWorkbook(app)->ActiveSheet();
    auto model = server.liveInstances().front()->workbooks().front()->activeSheet();
    // Nothing has been copied since SetUp emptied the clipboard.
    EXPECT_EQ(failureOf([&] { sheet->Paste(); }), "Paste method of Worksheet class failed: the clipboard is empty");

    model->setCell(0, 0, Cell::ofText("a"));
    model->setCell(2, 0, Cell::ofText("b"));
    // Cells are filled in rows 0 and 2 of column A, so the used range A1:A3 is a block three rows
    // tall and one column wide.
    sheet->UsedRange()->Copy();
    // The copied block does not offer "Text", and the refused paste leaves the sheet unchanged.
    EXPECT_EQ(failureOf([&] { sheet->PasteSpecial("Text"); }),
              "PasteSpecial method of Worksheet class failed: the format \"Text\" is not available");

    sheet->Cells(1048575, 1)->Select(); // three rows from row 1,048,575 pass the last row
    // The message gives the block's size, the target cell, and the sheet's last row and column.
    EXPECT_EQ(failureOf([&] { sheet->Paste(); }),
              "Paste method of Worksheet class failed: a block of 3 rows and 1 columns does not fit at A1048575: "
              "a sheet ends at row 1048576 and column XFD");
    // From row 1,048,574 the three rows end exactly at row 1,048,576, so "b", the block's third
    // row, lands at model row 1048575.
    sheet->Cells(1048574, 1)->Select();
    sheet->Paste();
    EXPECT_EQ(model->cell(1048575, 0), Cell::ofText("b"));
    // Column 16384 is XFD, the last one; a block one column wide still fits there.
    sheet->Cells(1, 16384)->Select();
    sheet->Paste(); // one column wide: fits in the last column
    EXPECT_EQ(model->cell(0, 16383), Cell::ofText("a"));
}

TEST_F(AutomationTest, QuitEndsOneInstanceAndEveryHandleIntoIt)
{
    auto app = server.createObject("Excel.Application");
    auto other = server.createObject("Excel.Application");
    auto book = newWorkbook(app);
    auto sheet = book->ActiveSheet();
    newWorkbook(other);
    // Only `app` ends; every handle reached through it then fails with the quit reason.
    app->Quit();
    EXPECT_EQ(failureOf([&] { app->Workbooks(); }),
              "Unable to get the Workbooks property of the Application class: the application instance has quit");
    EXPECT_EQ(failureOf([&] { sheet->Select(); }),
              "Select method of Worksheet class failed: the application instance has quit");
    // The workbook handle fails as well, since its problem check asks about quitting first.
    EXPECT_NE(failureOf([&] { book->Sheets(); }), "(no failure)");
    // Quitting a second time fails.
    EXPECT_NE(failureOf([&] { app->Quit(); }), "(no failure)");
    // The other instance is untouched and keeps working.
    EXPECT_EQ(other->Workbooks()->item(1)->ActiveSheet()->name(), "Sheet1");
}

TEST_F(AutomationTest, CloseClosesEveryWorkbookOfTheInstance)
{
    auto app = server.createObject("Excel.Application");
    auto first = newWorkbook(app);
    newWorkbook(app);
    app->setDisplayAlerts(false);
    app->Workbooks()->Close();
    EXPECT_EQ(app->Workbooks()->count(), 0);
    // A workbook handle kept from before Close reports the workbook as closed.
    EXPECT_EQ(failureOf([&] { first->ActiveSheet(); }),
              "Unable to get the ActiveSheet property of the Workbook class: the workbook has been closed");
}

TEST_F(AutomationTest, VisibleHandsTheInstanceToThePresenterOnce)
{
    auto app = server.createObject("Excel.Application");
    newWorkbook(app);
    app->setVisible(true);
    // Setting Visible a second time does not hand the instance to the presenter again.
    app->setVisible(true);
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0]->workbooks().size(), 1u);
}

TEST_F(AutomationTest, OpenReadsAnHtmlFileIntoASheetNamedAfterIt)
{
    QTemporaryDir dir;
    // The name holds two dots, and only the last extension is dropped from the sheet name.
    const QString path = dir.filePath("March report.v2.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<table><tr><td>a</td><td>1</td></tr></table>");
    file.close();

    auto app = server.createObject("Excel.Application");
    app->Workbooks()->Open(path);
    auto book = app->Workbooks()->item(app->Workbooks()->count());
    EXPECT_EQ(book->Sheets()->count(), 1);
    EXPECT_EQ(book->ActiveSheet()->name(), "March report.v2");
    // The one table row has two cells, so the used range is two columns wide.
    EXPECT_EQ(book->ActiveSheet()->UsedRange()->Columns()->count(), 2);

    const QString missing = dir.filePath("missing.htm");
    EXPECT_EQ(failureOf([&] { app->Workbooks()->Open(missing); }),
              QStringLiteral("Open method of Workbooks class failed: \"%1\" could not be opened: the file does not exist")
                  .arg(missing)
                  .toStdString());
    // A failed Open adds no workbook.
    EXPECT_EQ(app->Workbooks()->count(), 1);
}

} // namespace
