#pragma once
// The list control that shows and holds the file list, in report view with one
// column. It reports presses, moves, releases, item clicks, the Delete key and double-clicks to
// its owner and never sorts, edits in place or drags entries out.

#include "filelist/file_list.h"

#include <QCursor>
#include <QTreeWidget>

namespace filelist {

class ListView : public QTreeWidget, public FileList
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);

    void addEntry(const QString &text, long position = 0) override;
    void removeEntry(long position) override;
    void clearEntries() override;
    long entryCount() const override;
    QString entryText(long position) const override;
    void setEntryText(long position, const QString &text) override;
    long selectedIndex() const override;
    void select(long position) override;
    void scrollToEntry(long position) override;
    long entryAtPoint(const QPoint &point) const override;
    void focusList() override;
    EntryId entryAt(long position) const override;
    long positionOf(EntryId entry) const override;

    // Adds a column headed `text` (the list starts with none).
    void addColumn(const QString &text);

    // The list's own pointer: the drag picture (99) or the arrow (1).
    enum ListPointer { ListArrow = 1, ListCustom = 99 };
    void setListPointer(ListPointer pointer, const QCursor &custom = QCursor());

signals:
    void pressed();
    void entryClicked();
    void moved(long hit, const QPoint &globalPosition);
    void released();
    void deleteKeyPressed();
    // Local files and folders dropped on the list, full paths in the order the source gave them.
    void filesDropped(const QStringList &paths);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // The local paths a drag carries; empty when it carries no file list.
    static QStringList droppedPaths(const QMimeData *data);

private:
    QTreeWidgetItem *item(long position) const;
    // The entry at `position`; fails as the control does for a position that does not exist.
    QTreeWidgetItem *existingItem(long position) const;

    EntryId m_nextEntry = 1;
};

} // namespace filelist
