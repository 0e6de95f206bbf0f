// The workbook window's tools for reading a result, offscreen: copy, the content and status bars,
// find, keys between sheets and to the last used cell, zoom.
#include "spreadsheet/ui/find_bar.h"
#include "spreadsheet/ui/sheet_view.h"
#include "spreadsheet/ui/workbook_window.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

class WorkbookWindowToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = std::make_shared<Instance>(std::weak_ptr<Presenter>());
        book = instance->addWorkbook();
        SheetModel &first = *book->sheet(0);
        CellFormat money;
        money.numberFormat = QStringLiteral("#,##0.00");
        first.setCell(0, 0, Cell::ofText("Region"));
        first.setCell(0, 1, Cell::ofText("Total"));
        first.setCell(1, 0, Cell::ofText("North\nEast"));
        first.setCell(1, 1, Cell::ofNumber(1234.567, internFormat(money)));
        first.setCell(2, 0, Cell::ofText("South"));
        first.setCell(2, 1, Cell::ofNumber(-34.5));
        auto second = book->insertSheet(1, "Second");
        second->setCell(4, 3, Cell::ofText("needle in the second sheet"));
        window = new WorkbookWindow(instance);
        window->askSaveChanges = [] { return QMessageBox::Discard; };
        window->show();
    }
    void TearDown() override
    {
        window->close();
        QApplication::processEvents();
    }
    void select(int top, int left, int bottom, int right)
    {
        QTableView *grid = window->grid();
        grid->setCurrentIndex(grid->model()->index(top, left));
        grid->selectionModel()->select(QItemSelection(grid->model()->index(top, left), grid->model()->index(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }

    std::shared_ptr<Instance> instance;
    std::shared_ptr<WorkbookModel> book;
    WorkbookWindow *window = nullptr;
};

TEST_F(WorkbookWindowToolsTest, CopyPutsTheWholeSelectionOnTheClipboard)
{
    select(0, 0, 2, 1);
    window->copySelection();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "Region\tTotal\n\"North\nEast\"\t1,234.57\nSouth\t-34.5\n");
    EXPECT_TRUE(data->html().contains("x:num=\"1234.567\""));

    // Select All copies the used area, not one cell.
    window->grid()->selectAll();
    window->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "Region\tTotal\n\"North\nEast\"\t1,234.57\nSouth\t-34.5\n");
}

TEST_F(WorkbookWindowToolsTest, LargeSelectionsAreCopiedWhileTheWindowGoesOn)
{
    SheetModel &big = *book->sheet(1);
    for (int r = 0; r < 100000; ++r) {
        big.setCell(r, 0, Cell::ofNumber(r));
        big.setCell(r, 1, Cell::ofText("row"));
    }
    window->showSheet(1);
    window->grid()->selectAll();
    QApplication::clipboard()->clear();
    window->copySelection();
    // Read on a thread of its own: the clipboard fills once it is done.
    // (The sheet's used area reaches column D, where the needle of the other tests is.)
    for (int i = 0; i < 500 && QApplication::clipboard()->text().isEmpty(); ++i)
        QTest::qWait(20);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("0\trow\t\t\n1\trow\t\t\n"));
    EXPECT_TRUE(text.endsWith("99999\trow\t\t\n"));
    EXPECT_EQ(text.count(u'\n'), 100000);
}

TEST_F(WorkbookWindowToolsTest, ContentAndStatusBarsFollowTheSelection)
{
    select(1, 1, 1, 1);
    EXPECT_EQ(window->contentBarText(), "B2\t1234.567"); // the number in full
    select(1, 0, 1, 0);
    EXPECT_EQ(window->contentBarText(), QStringLiteral("A2\tNorth¶East"));
    select(0, 0, 2, 1);
    EXPECT_EQ(window->statusText(), "Used: A1:B3, 3 rows × 2 columns\tCount: 2   Sum: 1200.067   Average: 600.0335");
    select(0, 0, 0, 1);
    EXPECT_EQ(window->statusText(), "Used: A1:B3, 3 rows × 2 columns\t");
    book->sheet(0)->setCell(3, 1, Cell::ofNumber(2));
    window->showSheet(0);
    select(1, 1, 3, 1); // 1234.567, -34.5 and 2: an average of 400.689
    EXPECT_EQ(window->statusText(), "Used: A1:B4, 4 rows × 2 columns\tCount: 3   Sum: 1202.067   Average: 400.689");
    book->sheet(0)->setCell(3, 1, Cell::ofNumber(2.2));
    window->showSheet(0);
    select(1, 1, 3, 1); // an average of 400.7556666…, shown to ten digits
    EXPECT_EQ(window->statusText(), "Used: A1:B4, 4 rows × 2 columns\tCount: 3   Sum: 1202.267   Average: 400.7556667");
}

// The grid has the keys when the window opens and after a sheet change; Ctrl+Home and Ctrl+End
// move the selection with the current cell, and Shift+ with them extends it, so what the status
// bar sums and what Ctrl+C copies is what the reference box names.
TEST_F(WorkbookWindowToolsTest, KeysReachTheGridAtOnceAndMoveTheSelection)
{
    QTableView *grid = window->grid();
    EXPECT_EQ(window->focusWidget(), grid);
    const auto selected = [&] {
        QStringList cells;
        for (const QModelIndex &index : grid->selectionModel()->selectedIndexes())
            cells << QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
        cells.sort();
        return cells;
    };
    select(1, 0, 2, 1);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringList{"0,0"});
    EXPECT_TRUE(window->contentBarText().startsWith("A1\t"));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"0,0", "0,1", "1,0", "1,1", "2,0", "2,1"}));
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selected().size(), 1);
    EXPECT_EQ(grid->currentIndex().row(), selected().front().section(u',', 0, 0).toInt());

    window->showSheet(1);
    EXPECT_EQ(window->focusWidget(), grid);
}

// The reference box takes a cell, a range or a sheet's cell, and Enter goes there; what names
// nothing is said in the status bar and the box names the current cell again.
TEST_F(WorkbookWindowToolsTest, TheReferenceBoxGoesWhereATypedReferenceSays)
{
    QTableView *grid = window->grid();
    auto *box = window->findChild<QLineEdit *>("cellReference");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isReadOnly());
    const auto go = [&](const QString &text) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    go("b3");
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    EXPECT_TRUE(window->contentBarText().startsWith("B3\t-34.5"));
    go("A1:B2");
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 4);
    go("'Second'!D5");
    EXPECT_EQ(window->contentBarText(), "D5\tneedle in the second sheet");
    EXPECT_EQ(window->focusWidget(), grid);
    go("second!A1");
    EXPECT_TRUE(window->contentBarText().startsWith("A1\t"));
    for (const QString wrong : {"nowhere", "Missing!A1", "A0", "!A1"}) {
        go(wrong);
        EXPECT_TRUE(window->statusBar()->currentMessage().contains(wrong)) << wrong.toStdString();
        EXPECT_EQ(box->text(), "A1") << wrong.toStdString();
    }
}

TEST_F(WorkbookWindowToolsTest, FindMovesToTheNextMatchAcrossSheets)
{
    select(0, 0, 0, 0);
    FindRequest request{"needle"};
    EXPECT_TRUE(window->find(request));
    EXPECT_EQ(window->shownSheet(), 1);
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(4, 3));
    request.text = "absent";
    EXPECT_FALSE(window->find(request));
    EXPECT_EQ(window->shownSheet(), 1); // nothing moves

    // Typed into the bar: Enter finds the next, Shift+Enter the one before.
    window->showSheet(0);
    select(0, 0, 0, 0);
    window->findBar()->open();
    QTest::keyClicks(window->findBar()->textField(), "o");
    QTest::keyClick(window->findBar()->textField(), Qt::Key_Return);
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(0, 1)); // "Total"
    QTest::keyClick(window->findBar()->textField(), Qt::Key_Return);
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(1, 0)); // "North"
    QTest::keyClick(window->findBar()->textField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(0, 1));
}

TEST_F(WorkbookWindowToolsTest, KeysMoveBetweenSheetsAndToTheLastUsedCell)
{
    window->activateWindow();
    select(0, 0, 0, 0);
    QTest::keyClick(window->grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(2, 1)); // not past the data
    window->showNeighbourSheet(1);
    EXPECT_EQ(window->shownSheet(), 1);
    QTest::keyClick(window->grid(), Qt::Key_Home, Qt::ControlModifier); // the used area starts at D5 there
    EXPECT_EQ(window->grid()->currentIndex(), window->grid()->model()->index(4, 3));
    window->showNeighbourSheet(1); // no sheet after the last
    EXPECT_EQ(window->shownSheet(), 1);
    window->showNeighbourSheet(-1);
    EXPECT_EQ(window->shownSheet(), 0);
}

TEST_F(WorkbookWindowToolsTest, ZoomScalesTheGridWithinBounds)
{
    SheetView *view = window->sheetView();
    const int row = view->verticalHeader()->defaultSectionSize();
    view->setZoom(200);
    EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), row * 2);
    view->setZoom(1000);
    EXPECT_EQ(view->zoom(), 400);
    view->setZoom(10);
    EXPECT_EQ(view->zoom(), 50);
    EXPECT_EQ(window->zoomText(), "50 %");
}

// Zooming out by steps and back to 100 % gives the sheet its size at opening again, to the pixel.
TEST_F(WorkbookWindowToolsTest, NormalSizeIsTheSizeAtOpening)
{
    SheetView *view = window->sheetView();
    EXPECT_EQ(window->zoomText(), "100 %");
    const QFont font = view->font();
    const int row = view->verticalHeader()->defaultSectionSize();
    std::vector<int> widths;
    for (int c = 0; c < 4; ++c)
        widths.push_back(view->columnWidth(c));
    for (const int percent : {90, 80, 70, 60, 70, 130, 100})
        view->setZoom(percent);
    EXPECT_EQ(view->font(), font);
    EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), row);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(view->columnWidth(c), widths[size_t(c)]) << c;
    EXPECT_EQ(window->zoomText(), "100 %");
}

TEST_F(WorkbookWindowToolsTest, TextRunsOnIntoEmptyCellsAndWideNumbersShowHashes)
{
    SheetModel &sheet = *book->sheet(0);
    sheet.setCell(5, 0, Cell::ofText("a text far too long for one narrow column"));
    sheet.setCell(5, 3, Cell::ofText("stop"));
    sheet.setCell(6, 0, Cell::ofNumber(340000000123.0));
    sheet.setCell(7, 0, Cell::ofText("right aligned and too long to fit"));
    window->showSheet(0);
    SheetView *view = window->sheetView();
    for (int c = 0; c < 4; ++c)
        view->setColumnWidth(c, 40);
    const auto index = [&](int r, int c) { return view->model()->index(r, c); };
    // Through B and C, not into D, which holds something.
    EXPECT_EQ(view->textArea(index(5, 0)).left(), view->visualRect(index(5, 0)).left());
    EXPECT_EQ(view->textArea(index(5, 0)).right(), view->visualRect(index(5, 2)).right());
    // A number never runs on: it shows as hashes; a short one as itself.
    EXPECT_EQ(view->textArea(index(6, 0)), view->visualRect(index(6, 0)));
    EXPECT_TRUE(view->shownText(index(6, 0)).startsWith("#"));
    EXPECT_EQ(view->shownText(index(6, 0)).count(u'#'), view->shownText(index(6, 0)).size());
    EXPECT_EQ(view->shownText(index(2, 1)), "-34.5");
    // Merged cells keep to their area; text fitting its cell too.
    sheet.addMerge({7, 0, 7, 1});
    window->showSheet(0);
    EXPECT_EQ(view->textArea(index(7, 0)), view->visualRect(index(7, 0)));
    EXPECT_EQ(view->textArea(index(0, 0)), view->visualRect(index(0, 0)));
}

// A selected cell's run-on text shows over its unselected neighbours in the text colour, not in
// the selection's (white on white, as if cut off).
TEST_F(WorkbookWindowToolsTest, SelectedCellsRunOnAsUnselectedOnesDo)
{
    SheetModel &sheet = *book->sheet(0);
    sheet.setCell(5, 0, Cell::ofText("Warehouse stock by site and season, every site"));
    window->showSheet(0);
    SheetView *view = window->sheetView();
    view->setColumnWidth(0, 40);
    select(5, 0, 5, 0);
    QApplication::processEvents();
    const QRect neighbour = view->visualRect(view->model()->index(5, 1)).adjusted(2, 2, -2, -2);
    const QImage shot = view->viewport()->grab().toImage();
    const QColor base = view->palette().color(QPalette::Base);
    int inked = 0;
    for (int y = neighbour.top(); y <= neighbour.bottom(); ++y) {
        for (int x = neighbour.left(); x <= neighbour.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            inked += qGray(pixel.rgb()) < qGray(base.rgb()) - 80;
        }
    }
    EXPECT_GT(inked, 10); // letters drawn there
}

} // namespace
