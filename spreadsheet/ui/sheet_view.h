#pragma once
// The grid of the workbook window, drawn and driven as a spreadsheet's: text runs on into empty
// cells to its right, a number too wide for its cell shows as "###", cut text shows whole in a
// tooltip; Ctrl+Home and Ctrl+End go to the corners of the used area, a link opens on Ctrl+click (a plain click
// selects), and Ctrl+wheel zooms.

#include <QTableView>

#include <vector>

#include <cstdint>
#include <functional>

namespace spreadsheet {

class SheetView : public QTableView
{
    Q_OBJECT

public:
    explicit SheetView(QWidget *parent = nullptr);

    // The corners of the used area of the sheet shown, for Ctrl+Home and Ctrl+End; (0, 0) when
    // the sheet is empty.
    std::function<std::pair<std::int32_t, std::int32_t>()> firstUsedCell;
    std::function<std::pair<std::int32_t, std::int32_t>()> lastUsedCell;

    // Where the text of the cell at `index` is written: its own area, or further right through
    // empty cells when it does not fit.
    QRect textArea(const QModelIndex &index) const;
    // What the cell shows: its text, or "###" for a number too wide for its cell.
    QString shownText(const QModelIndex &index) const;

    // Zoom in percent of the normal size (50 to 400); 100 is the size the sheet opened at, its
    // font, row height and column widths exactly as they were.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // A new sheet's model: its columns are measured anew, so the zoom starts from them.
    void setModel(QAbstractItemModel *model) override;

signals:
    void linkActivated(const QModelIndex &index);
    void zoomChanged(int percent);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Keys move the selection with the current cell, Ctrl+ keys too (Ctrl+Home, Ctrl+End,
    // Ctrl+arrows), and Shift+ with them extends it, as spreadsheets do; a list view's Ctrl+
    // keys would move the current cell alone and leave the old selection in place.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_zoom = 100;
    QFont m_baseFont;                  // the font at 100 %, kept from the first zoom
    int m_baseRowHeight = 0;           // 0: not zoomed yet
    std::vector<double> m_exactWidths; // column widths at the current zoom before rounding
};

} // namespace spreadsheet
