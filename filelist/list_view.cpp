/*
 * Implements FileList on a QTreeWidget with one top-level item per entry. A position is a
 * top-level index plus one, and each item carries its entry id in a private data role. Mouse, key
 * and drag events become signals for the owner, which decides what to do. The control itself only
 * selects on press and accepts local-file drops.
 */
#include "filelist/list_view.h"

#include "core/guarded_procedure.h"
#include "platform/file_names.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>

namespace filelist {

namespace {
constexpr int kEntryRole = Qt::UserRole + 1;
}

ListView::ListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long path is cut in its middle: the file name at its end stays in sight.
    setTextElideMode(Qt::ElideMiddle);
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setHeaderLabels({QString()});
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ListView::addColumn(const QString &text)
{
    // The constructor leaves one column with an empty header, and the first call reuses it: column
    // 0 is named and the count stays 1. Later calls add columns 1, 2 and so on.
    const int column = columnCount() == 1 && headerItem()->text(0).isEmpty() ? 0 : columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, text);
}

QTreeWidgetItem *ListView::item(long position) const
{
    // Position 1 is top-level item 0; anything outside 1..count gives null.
    return position >= 1 && position <= entryCount() ? topLevelItem(int(position - 1)) : nullptr;
}

QTreeWidgetItem *ListView::existingItem(long position) const
{
    QTreeWidgetItem *entry = item(position);
    if (!entry)
        throw platform::RuntimeFailure(QStringLiteral("Index out of bounds"));
    return entry;
}

void ListView::addEntry(const QString &text, long position)
{
    // Position 0 means append; any other value must lie in 1..count + 1. Inserting before item
    // position − 1 shifts the rest down, while count + 1 falls through to addTopLevelItem and
    // lands last.
    if (position != 0 && (position < 1 || position > entryCount() + 1))
        throw platform::RuntimeFailure(QStringLiteral("Index out of bounds"));
    auto *entry = new QTreeWidgetItem(QStringList{text});
    // Ids start at 1 and only grow, so no entry gets kNoEntry and a removed entry's id is not
    // handed out again.
    entry->setData(0, kEntryRole, QVariant::fromValue<quint64>(m_nextEntry++));
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (position >= 1 && position <= entryCount())
        insertTopLevelItem(int(position - 1), entry);
    else
        addTopLevelItem(entry);
}

void ListView::removeEntry(long position)
{
    // takeTopLevelItem detaches the item from the tree and hands it back, so it is deleted here.
    delete takeTopLevelItem(indexOfTopLevelItem(existingItem(position)));
}

void ListView::clearEntries() { clear(); }

long ListView::entryCount() const { return topLevelItemCount(); }

QString ListView::entryText(long position) const { return existingItem(position)->text(0); }

void ListView::setEntryText(long position, const QString &text) { existingItem(position)->setText(0, text); }

// The first selected item wins. Failing that, the current item counts only while it is also
// selected, so a current but unselected row gives 0.
long ListView::selectedIndex() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (!selected.isEmpty())
        return indexOfTopLevelItem(selected.first()) + 1;
    QTreeWidgetItem *current = currentItem();
    return current && current->isSelected() ? indexOfTopLevelItem(current) + 1 : 0;
}

// In single-selection mode, making the item current also selects it, as the select(3) test shows.
void ListView::select(long position) { setCurrentItem(existingItem(position)); }

void ListView::scrollToEntry(long position) { scrollToItem(existingItem(position), QAbstractItemView::EnsureVisible); }

long ListView::entryAtPoint(const QPoint &point) const
{
    // Outside the rows the list shows there is no entry, though rows scrolled out of view lie
    // there in the list's own coordinates.
    if (!viewport()->rect().contains(point))
        return 0;
    QTreeWidgetItem *entry = itemAt(point);
    return entry ? indexOfTopLevelItem(entry) + 1 : 0;
}

void ListView::focusList() { setFocus(Qt::OtherFocusReason); }

EntryId ListView::entryAt(long position) const
{
    const QTreeWidgetItem *entry = item(position);
    return entry ? entry->data(0, kEntryRole).value<quint64>() : kNoEntry;
}

// A linear scan of the stored ids. kNoEntry is never stored, so asking for it gives 0.
long ListView::positionOf(EntryId id) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->data(0, kEntryRole).value<quint64>() == id)
            return i + 1;
    }
    return 0;
}

void ListView::setListPointer(ListPointer pointer, const QCursor &custom)
{
    if (pointer == ListCustom)
        viewport()->setCursor(custom);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

// pressed goes out before the base class handles the press, and entryClicked after it. A receiver
// of the click therefore reads a selection that already holds the pressed row.
void ListView::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QTreeWidget::mousePressEvent(event);
    // The press on an entry is its click: it must mark the dragged entry before the pointer
    // moves on, which a click reported at release would not.
    if (itemAt(event->position().toPoint()))
        emit entryClicked();
}

void ListView::mouseMoveEvent(QMouseEvent *event)
{
    // The list's own drag-selection is left out: reordering moves the selection itself.
    emit moved(entryAtPoint(event->position().toPoint()), event->globalPosition().toPoint());
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    emit released();
}

void ListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) // the double-click that removes is the left button's
        emit doubleClicked();
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    // Delete is consumed here and never reaches the base class; removal is left to whoever handles
    // the signal.
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QStringList ListView::droppedPaths(const QMimeData *data)
{
    QStringList paths;
    // Text-only data and a null pointer both give an empty list. URLs that are not local files are
    // skipped, and the rest keep their order.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << platform::localFileOfUrl(url);
    }
    return paths;
}

void ListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a file list can be dropped; anything else shows that nothing can be dropped here.
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ListView::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The paths are only handed on; adding them to the list is the receiver's work.
    emit filesDropped(paths);
}

} // namespace filelist
