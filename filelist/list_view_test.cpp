// The list control itself, offscreen: positions, insertion, entries' identity, keys and clicks.
#include "filelist/list_view.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace filelist;

// Trace: b and c are appended, a goes in at 1 and d at 4, which is count + 1, giving a b c d.
// Removing 2 leaves a c d, and select(3) picks d.
TEST(ListViewTest, OperationsUseOneBasedPositions)
{
    ListView list;
    list.addColumn("HTML File(s)");
    list.addEntry("b");
    list.addEntry("c");
    list.addEntry("a", 1);
    list.addEntry("d", 4);
    ASSERT_EQ(list.entryCount(), 4);
    EXPECT_EQ(list.entryText(1), "a");
    EXPECT_EQ(list.entryText(4), "d");
    list.removeEntry(2);
    EXPECT_EQ(list.entryText(2), "c");
    EXPECT_EQ(list.selectedIndex(), 0);
    list.select(3);
    EXPECT_EQ(list.selectedIndex(), 3);
    list.clearEntries();
    EXPECT_EQ(list.entryCount(), 0);
}

TEST(ListViewTest, EntryIdentityEndsWithTheEntry)
{
    ListView list;
    list.addColumn("HTML File(s)");
    list.addEntry("x");
    list.addEntry("y");
    const EntryId y = list.entryAt(2);
    list.removeEntry(1);
    EXPECT_EQ(list.positionOf(y), 1);
    // y kept its id when x above it was removed and it moved to 1. A new entry with the same text
    // gets a fresh id, so the old id is found nowhere.
    list.removeEntry(1);
    list.addEntry("y");
    EXPECT_EQ(list.positionOf(y), 0);
}

TEST(ListViewTest, OnlyTheDeleteKeyIsReported)
{
    ListView list;
    list.addColumn("HTML File(s)");
    list.addEntry("x");
    QSignalSpy deletes(&list, &ListView::deleteKeyPressed);
    // Backspace and A go to the base class and emit nothing.
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_A);
    EXPECT_EQ(deletes.count(), 0);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(list.entryCount(), 1); // removal is the owner's decision
}

TEST(ListViewTest, PressOnAnEntrySelectsItAndReportsTheClick)
{
    ListView list;
    list.addColumn("HTML File(s)");
    // A sized, shown view lays out its rows, so visualItemRect gives real row rectangles.
    list.resize(300, 200);
    list.show();
    for (const char *t : {"a", "b", "c"})
        list.addEntry(t);
    QSignalSpy clicks(&list, &ListView::entryClicked);
    QSignalSpy presses(&list, &ListView::pressed);
    const QRect second = list.visualItemRect(list.topLevelItem(1));
    // A single press, without a release, both selects the row and reports the click.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.entryAtPoint(second.center()), 2);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, second.center());
    // Three rows fill only the top of the 200-pixel view, so this point lies on no row.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
    EXPECT_EQ(clicks.count(), 1); // a press on the empty area is no entry click
}

TEST(ListViewTest, OnlyLocalFilesCanBeDropped)
{
    QMimeData text;
    text.setText("/etc/passwd");
    // Plain text carries no URLs and a web URL is no local file, so neither gives a path.
    EXPECT_TRUE(ListView::droppedPaths(&text).isEmpty());
    QMimeData web;
    web.setUrls({QUrl("https://example.org/report.htm")});
    EXPECT_TRUE(ListView::droppedPaths(&web).isEmpty());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/data/b.htm"), QUrl("https://example.org/x"), QUrl::fromLocalFile("/data/a b.htm")});
    // The remote URL between the two files is left out, and the local ones keep their order.
    EXPECT_EQ(ListView::droppedPaths(&files), (QStringList{"/data/b.htm", "/data/a b.htm"}));

    ListView list;
    list.addColumn("HTML File(s)");
    list.resize(300, 200);
    QSignalSpy drops(&list, &ListView::filesDropped);
    // The events go to the viewport, where the view's drag and drop handlers receive them.
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragEnterEvent accepted(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &accepted); // the drop goes where the drag was accepted
    EXPECT_TRUE(accepted.isAccepted());
    // The drop is sent after the accepted enter and carries the same data.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].toStringList(), (QStringList{"/data/b.htm", "/data/a b.htm"}));
}

namespace {

// A drag that leaves the list is over no entry, though rows scrolled out of view lie beyond the
// list's bottom edge in its own coordinates.
TEST(ListViewTest, OutsideTheVisibleRowsThereIsNoEntry)
{
    ListView list;
    list.addColumn("HTML File(s)");
    list.resize(300, 120);
    list.show();
    // Thirty rows overflow the 120-pixel view, so some rows lie beyond its bottom edge.
    for (int i = 1; i <= 30; ++i)
        list.addEntry(QStringLiteral("entry %1").arg(i));
    const QRect first = list.visualItemRect(list.topLevelItem(0));
    EXPECT_EQ(list.entryAtPoint(first.center()), 1);
    // Three rows below the viewport's height: inside the list's content area but outside the
    // visible rows.
    const QPoint belowTheList(first.center().x(), list.viewport()->height() + 3 * first.height());
    EXPECT_EQ(list.entryAtPoint(belowTheList), 0);
    QSignalSpy moves(&list, &ListView::moved);
    QTest::mouseMove(list.viewport(), belowTheList);
    // A move with the left button held is also sent directly, so mouseMoveEvent runs and emits
    // moved with hit 0.
    QMouseEvent move(QEvent::MouseMove, belowTheList, list.viewport()->mapToGlobal(belowTheList), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last()[0].toLongLong(), 0);
}

TEST(ListViewTest, OnlyTheLeftButtonsDoubleClickCounts)
{
    ListView list;
    list.addColumn("HTML File(s)");
    list.resize(300, 200);
    list.show();
    list.addEntry("a");
    QSignalSpy doubleClicks(&list, &ListView::doubleClicked);
    const QPoint entry = list.visualItemRect(list.topLevelItem(0)).center();
    // A right-button double-click runs the base handling but emits nothing.
    QTest::mouseDClick(list.viewport(), Qt::RightButton, {}, entry);
    EXPECT_EQ(doubleClicks.count(), 0);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, entry);
    EXPECT_EQ(doubleClicks.count(), 1);
}

} // namespace
