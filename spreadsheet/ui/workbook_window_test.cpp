// The workbook window, offscreen, receiving the workbook of a real import run.
#include "spreadsheet/ui/workbook_window.h"
#include "spreadsheet/ui/sheet_table_model.h"
#include "import/import_run.h"
#include "platform/version.h"
#include "spreadsheet/automation/server.h"
#include "testing/fake_import_host.h"
#include "testing/fakes.h"
#include "testing/xlsx_reader.h"
#include "testing/temp_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// Each test writes HTML files into a temporary folder and runs a real import over them with a fake
// host, dialogs and reporter. It then works with the window the WindowPresenter showed for the
// finished workbook.
class WorkbookWindowTest : public ::testing::Test
{
protected:
    void write(const QString &name, const QByteArray &html)
    {
        host.list.push_back(testing_fakes::writeFile(dir.path(), name, html));
    }
    // Returns the first visible WorkbookWindow among the top-level widgets, or null when the run
    // showed none.
    WorkbookWindow *runImport()
    {
        import::runImport({host, dialogs, reporter, server});
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<WorkbookWindow *>(w); window && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // Each window still open is closed with a Discard answer, so no save question blocks the test.
    // processEvents lets the deferred deletion of the self-deleting windows run before the next
    // test.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<WorkbookWindow *>(w)) {
                window->askSaveChanges = [] { return QMessageBox::Discard; };
                window->close();
            }
        }
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    testing_fakes::FakeHost host;
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    // The server presents visible instances through a WindowPresenter, so the import's workbook
    // appears in a real window.
    SpreadsheetServer server{std::make_shared<WindowPresenter>()};
};

TEST_F(WorkbookWindowTest, ShowsTheFinishedWorkbookAndSavesWhatAnIndependentReaderReads)
{
    // Each file becomes a sheet of its own, giving two sheets and two tabs.
    host.oneSheet = false;
    // The "&" in the file name checks tab escaping and the colspan checks spans; 007 and 1,250.50
    // check what is kept as text and what is saved as a number.
    write("North & East.htm", "<table><tr><th>Code</th><th>Total</th></tr><tr><td>007</td><td>1,250.50</td></tr>"
                       "<tr><td colspan=2><a href=\"https://example.org/n\">details</a></td></tr></table>");
    write("South.htm", "<p>nothing here</p>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    EXPECT_TRUE(reporter.reports.empty());
    // Before any save, the title starts with the workbook's own name.
    EXPECT_TRUE(window->windowTitle().startsWith("Book"));
    ASSERT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(window->tabs()->tabText(0), "North && East"); // shown as "North & East"
    EXPECT_EQ(window->shownSheet(), 0);
    const QAbstractItemModel *model = window->grid()->model();
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "007");
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), "1,250.50");
    // The link row's colspan=2 becomes a span of two columns at row 2, column 0.
    EXPECT_EQ(window->grid()->columnSpan(2, 0), 2);
    // Changing the tab goes through currentChanged to showSheet, which gives the grid the second
    // sheet's model.
    window->tabs()->setCurrentIndex(1);
    EXPECT_EQ(window->shownSheet(), 1);
    EXPECT_EQ(window->grid()->model()->data(window->grid()->model()->index(0, 0)).toString(), "nothing here");

    // The window's instance is the running one while the window is open.
    EXPECT_EQ(server.getObject("Excel.Application")->defaultValue(), "Microsoft Excel");

    // No extension is given, so saveAs adds .xlsx and the reader opens path + ".xlsx".
    const QString path = dir.filePath("saved");
    window->askSavePath = [&] { return path; };
    ASSERT_TRUE(window->saveAs());
    EXPECT_TRUE(window->isSaved());
    const QJsonObject book = testing_fakes::readXlsxIndependently(path + ".xlsx");
    EXPECT_EQ(book["sheets"][0]["name"].toString(), "North & East");
    EXPECT_EQ(book["sheets"][0]["cells"]["A2"]["text"].toString(), "007");
    // The grid shows the text as imported, but the file holds the number 1250.5, while "007" stays
    // text so its zeros are kept.
    EXPECT_EQ(book["sheets"][0]["cells"]["B2"]["number"].toDouble(), 1250.5);
    EXPECT_EQ(book["sheets"][0]["cells"]["A3"]["link"].toString(), "https://example.org/n");
    EXPECT_EQ(book["sheets"][1]["cells"]["A1"]["text"].toString(), "nothing here");

    window->close();
    QApplication::processEvents();
    // Closing quits the instance, so the server no longer has a running application object.
    EXPECT_THROW(server.getObject("Excel.Application"), core::AutomationError);
}

TEST_F(WorkbookWindowTest, AsksBeforeDiscardingAnUnsavedWorkbook)
{
    write("a.htm", "<p>x</p>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    int asked = 0;
    window->askSaveChanges = [&] {
        ++asked;
        // The first answer is Cancel and the second Discard, so the first close is refused and the
        // second goes through.
        return asked == 1 ? QMessageBox::Cancel : QMessageBox::Discard;
    };
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // While the close is refused, the instance is still running.
    EXPECT_NO_THROW(server.getObject("Excel.Application"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(asked, 2);
    QApplication::processEvents();
    EXPECT_THROW(server.getObject("Excel.Application"), core::AutomationError);
}

TEST_F(WorkbookWindowTest, LinksOpenOnCtrlClickAndAPlainClickSelects)
{
    write("a.htm", "<table><tr><td><a href=\"https://example.org/x\">site</a></td><td>plain</td></tr></table>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    QStringList opened;
    bool canOpen = true;
    window->openUrl = [&](const QUrl &url) {
        opened << url.toString();
        return canOpen;
    };
    QStringList told;
    window->tell = [&](const QString &, const QString &text) { told << text; };
    std::optional<bool> desktopHasOne = true;
    window->hasApplicationFor = [&](const QString &type) {
        EXPECT_EQ(type, "x-scheme-handler/https");
        return desktopHasOne;
    };
    window->resize(600, 400);
    // Lets the resize and layout take effect, so visualRect gives real cell positions.
    QTest::qWait(0);
    EXPECT_TRUE(opened.isEmpty());
    QTableView *grid = window->grid();
    const QRect link = grid->visualRect(grid->model()->index(0, 0));
    // A plain click on the link cell only makes it current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, link.center());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0)); // selected, not opened
    const QRect plain = grid->visualRect(grid->model()->index(0, 1));
    // Ctrl+click on a cell without a link opens nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, plain.center());
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, link.center());
    EXPECT_EQ(opened, QStringList{"https://example.org/x"});
    EXPECT_TRUE(told.isEmpty());
    // openUrl now reports failure: the user is told, and the attempt is still recorded in opened.
    canOpen = false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, link.center());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "The link could not be opened: https://example.org/x");
    desktopHasOne = false;
    // The desktop has no https handler, so openUrl is never called and opened stays at 2.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, link.center());
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], "This desktop has no application for https links: https://example.org/x");
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(WorkbookWindowTest, OpeningInTheDesktopsApplicationHandsOverTheSavedFileOrACopyOrSaysWhyNot)
{
    write("a.htm", "<p>x</p>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    QList<QUrl> handed;
    QStringList told;
    std::optional<bool> desktopHasOne = true;
    window->hasApplicationFor = [&](const QString &type) {
        EXPECT_EQ(type, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        return desktopHasOne;
    };
    window->tell = [&](const QString &, const QString &text) { told << text; };
    window->openUrl = [&](const QUrl &url) {
        handed << url;
        return true;
    };
    // Not saved yet: a copy.
    window->openInSpreadsheetApplication();
    ASSERT_EQ(handed.size(), 1);
    const QString copy = handed[0].toLocalFile();
    EXPECT_TRUE(copy.endsWith(".xlsx"));
    // The copy goes to a temporary folder of its own, not next to the test's files.
    EXPECT_NE(QFileInfo(copy).absolutePath(), dir.path());
    EXPECT_EQ(testing_fakes::readXlsxIndependently(copy)["sheets"][0]["cells"]["A1"]["text"].toString(), "x");
    EXPECT_TRUE(told.isEmpty());
    // Handing over a copy does not mark the window saved.
    EXPECT_FALSE(window->isSaved()); // a copy handed over is not the user's saved workbook

    // Saved: the saved file itself, so that what is done there is kept.
    window->askSavePath = [&] { return dir.filePath("kept.xlsx"); };
    ASSERT_TRUE(window->saveAs());
    window->openInSpreadsheetApplication();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[1].toLocalFile(), dir.filePath("kept.xlsx"));

    // The desktop says it has no application: nothing is handed over, the user is told why.
    desktopHasOne = false;
    window->openInSpreadsheetApplication();
    EXPECT_EQ(handed.size(), 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("This desktop has no application for .xlsx files."));
    // It cannot be asked, and handing over fails.
    desktopHasOne = std::nullopt;
    window->openUrl = [](const QUrl &) { return false; };
    window->openInSpreadsheetApplication();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], "The desktop could not open " + dir.filePath("kept.xlsx") + ".");
    // The copy's temporary folder is removed here rather than at program exit.
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
}

TEST_F(WorkbookWindowTest, SavingNamesTheWindowAndTheNextSaveAsStartsThere)
{
    write("a.htm", "<p>x</p>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    // With nothing saved yet, the suggestion is named after the workbook.
    EXPECT_TRUE(window->suggestedSavePath().endsWith("/" + window->workbook()->name() + ".xlsx"));
    window->askSavePath = [&] { return dir.filePath("Quarterly report"); };
    ASSERT_TRUE(window->saveAs());
    // Saving renames the window after the file, with the added extension.
    EXPECT_EQ(window->windowTitle(), "Quarterly report.xlsx - Tabulon");
    // The next suggestion is the same folder and the same file name.
    EXPECT_EQ(window->suggestedSavePath(), dir.filePath("Quarterly report.xlsx"));
}

TEST_F(WorkbookWindowTest, AboutNamesTheVersionOfThisBuild)
{
    write("a.htm", "<p>x</p>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    QStringList told;
    window->inform = [&](const QString &title, const QString &text) { told << title << text; };
    window->showAbout();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], "About Tabulon");
    EXPECT_EQ(told[1], "Tabulon " + platform::versionStamp());
}

TEST_F(WorkbookWindowTest, ManyRowsShowWithoutAWidgetPerCell)
{
    // Built without an import or presenter: an instance with an empty presenter pointer and a
    // workbook made directly.
    auto instance = std::make_shared<Instance>(std::weak_ptr<Presenter>());
    auto book = instance->addWorkbook();
    // A number every 1000 rows up to 1,000,000, plus text in the last row a sheet allows.
    for (int r = 0; r < 1000000; r += 1000)
        book->sheet(0)->setCell(r, 0, Cell::ofNumber(r));
    book->sheet(0)->setCell(kMaxRows - 1, 0, Cell::ofText("last"));
    auto *window = new WorkbookWindow(instance);
    window->show();
    const QAbstractItemModel *model = window->grid()->model();
    // The model reports every possible row, not only the stored ones.
    EXPECT_EQ(model->rowCount(), kMaxRows);
    window->grid()->scrollToBottom();
    EXPECT_EQ(model->data(model->index(kMaxRows - 1, 0)).toString(), "last");
    // Cells are painted by the view, so the number of child widgets stays small however many rows
    // there are.
    EXPECT_LT(window->findChildren<QWidget *>().size(), 60);
    window->askSaveChanges = [] { return QMessageBox::Discard; };
    window->close();
}

TEST_F(WorkbookWindowTest, HiddenRowsAndColumnsStayHiddenOnTheirSheetOnly)
{
    host.oneSheet = false;
    // The first sheet marks its second column and second row hidden; the second file marks
    // nothing.
    write("Saved.htm", "<html><head><meta name=ProgId content=Excel.Sheet></head><body><table>"
                       "<col><col style='display:none'><tr><td>a</td><td style='display:none'>b</td></tr>"
                       "<tr style='display:none'><td>c</td><td style='display:none'>d</td></tr>"
                       "<tr><td>e</td><td style='display:none'>f</td></tr></table></body></html>");
    write("Plain.htm", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    QTableView *grid = window->grid();
    EXPECT_TRUE(grid->isRowHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(grid->isRowHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(0));
    // Hidden lines keep their data: row 1, column 1 still reads "d".
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString(), "d");
    window->tabs()->setCurrentIndex(1);
    // The second sheet shows its row 1 and column 1, because showSheet unhides the lines hidden
    // for the previous sheet.
    EXPECT_FALSE(grid->isRowHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(1));

    // View > Show Hidden Rows and Columns shows them in the window; the workbook keeps them hidden.
    window->tabs()->setCurrentIndex(0);
    QAction *show = nullptr;
    // The action is found by its menu text, shortcut "&" included.
    for (QAction *action : window->findChildren<QAction *>())
        show = action->text() == "Show &Hidden Rows and Columns" ? action : show;
    ASSERT_TRUE(show);
    show->trigger();
    EXPECT_FALSE(grid->isRowHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(1));
    // Only the window's view changes; the sheet still lists row 1 as hidden.
    EXPECT_TRUE(window->workbook()->sheet(0)->hiddenRows().lines() == std::vector<std::int32_t>{1});
    window->tabs()->setCurrentIndex(1);
    // Going to the other sheet and back keeps the option on, since the window holds it, not the
    // sheet.
    window->tabs()->setCurrentIndex(0);
    EXPECT_FALSE(grid->isRowHidden(1)); // still shown after a sheet change
    show->trigger();
    EXPECT_TRUE(grid->isRowHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(1));
}

TEST_F(WorkbookWindowTest, CombiningTheSheetsOpensOneTableInAWindowOfItsOwn)
{
    host.oneSheet = false;
    write("January.htm", "<table><tr><th>Region</th><th>Sales</th></tr><tr><td>North</td><td>10</td></tr></table>");
    write("February.htm", "<table><tr><th>sales</th><th>Region</th><th>Returns</th></tr>"
                          "<tr><td>20</td><td>South</td><td>1</td></tr></table>");
    WorkbookWindow *window = runImport();
    ASSERT_TRUE(window);
    // No value means the user cancelled, so no window is made.
    window->askSourceColumn = [] { return std::optional<QString>(); };
    EXPECT_EQ(window->combineIntoOneTable(), nullptr); // cancelled
    // "From" names the column that records each row's source.
    window->askSourceColumn = [] { return std::optional<QString>("From"); };
    WorkbookWindow *combined = window->combineIntoOneTable();
    ASSERT_TRUE(combined);
    combined->askSaveChanges = [] { return QMessageBox::Discard; };
    EXPECT_NE(combined, window);
    EXPECT_TRUE(combined->isVisible());
    ASSERT_EQ(combined->workbook()->sheetCount(), 1);
    const QAbstractItemModel *model = combined->grid()->model();
    // Columns are matched by name regardless of case, so "sales" joins "Sales". They follow the
    // first sheet's order, with new names appended; the From column holds each row's source file,
    // and cells a sheet lacks are empty.
    const QStringList expected[] = {{"From", "Region", "Sales", "Returns"},
                                    {"January.htm", "North", "10", ""},
                                    {"February.htm", "South", "20", "1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(model->data(model->index(r, c)).toString(), expected[r][c]) << r << " " << c;
    // The import's own window and workbook are untouched.
    EXPECT_EQ(window->workbook()->sheetCount(), 2);
    // askSaveChanges was set to Discard above, so this close asks nothing.
    combined->close();
}

} // namespace
