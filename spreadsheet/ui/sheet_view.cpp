/*
 * Draws a sheet in a table view the way a spreadsheet does. The delegate paints each cell but
 * leaves out text that will run on into empty neighbours; paintEvent then writes that text across
 * them after the base paint. Numbers too wide for their column show as # signs. Zoom scales the
 * font, default row height and column widths from kept base values. Control changes the behaviour
 * of keys, clicks and the wheel.
 */
#include "spreadsheet/ui/sheet_view.h"

#include <QKeyEvent>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/ui/sheet_table_model.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>

namespace spreadsheet {

namespace {

// Room left on each side of a cell's text; every width test subtracts it twice.
constexpr int kTextMargin = 3;
// Text runs on through at most this many empty cells.
constexpr int kMaxOverflowCells = 64;

bool isNumber(const QModelIndex &index) { return index.data(SheetTableModel::KindRole).toInt() == int(CellKind::Number); }

// Where a text cell's text runs to: through the empty cells to its right, as far as the text
// needs; the cell's own area when it fits, does not run on (numbers, several lines, aligned right
// or centred, merged) or its neighbour holds something.
QRect overflowArea(const QTableView *view, const QModelIndex &index, const QFontMetrics &metrics)
{
    const QRect own = view->visualRect(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || text.contains(u'\n') || isNumber(index) || view->columnSpan(index.row(), index.column()) > 1
        || view->rowSpan(index.row(), index.column()) > 1)
        return own;
    const int needed = metrics.horizontalAdvance(text) + 2 * kTextMargin;
    // No horizontal alignment counts as left. Left and justified text may run on, while right or
    // centred text stays in its cell.
    const int horizontal = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    if (needed <= own.width() || (horizontal != 0 && horizontal != Qt::AlignLeft && horizontal != Qt::AlignJustify))
        return own;
    QRect area = own;
    const QAbstractItemModel *model = index.model();
    // Grows one column at a time until the text fits, a neighbour holds text or is merged, or 64
    // columns have been looked at; hidden columns are passed over but counted. Example: a
    // 150-pixel text in a 64-pixel cell takes two 64-pixel neighbours, ending 192 wide.
    for (int c = index.column() + 1, k = 0; c < model->columnCount() && k < kMaxOverflowCells && area.width() < needed;
         ++c, ++k) {
        if (view->isColumnHidden(c))
            continue;
        const QModelIndex next = model->index(index.row(), c);
        if (!next.data(Qt::DisplayRole).toString().isEmpty() || view->columnSpan(index.row(), c) > 1
            || view->rowSpan(index.row(), c) > 1)
            break;
        area.setRight(view->visualRect(next).right());
    }
    return area;
}

QFont fontOf(const QModelIndex &index, const QFont &base)
{
    const QVariant font = index.data(Qt::FontRole);
    if (!font.canConvert<QFont>())
        return base;
    QFont f = font.value<QFont>();
    f.setPointSizeF(base.pointSizeF()); // the zoom of the view
    // Whatever the model font leaves unset, such as the family, is taken from the view's font.
    return f.resolve(base);
}

class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The cell's own font at the view's zoom: the model's font keeps the size it was made
        // with, and measuring with it would cut a number that fits ("1,024…" for 1,024.50).
        opt.font = fontOf(index, m_view->font());
        opt.fontMetrics = QFontMetrics(opt.font);
        const int available = opt.rect.width() - 2 * kTextMargin;
        if (opt.text.isEmpty() || opt.text.contains(u'\n') || opt.fontMetrics.horizontalAdvance(opt.text) <= available) {
            m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
            return;
        }
        if (isNumber(index)) {
            // A number is never shown cut: it would read as another number.
            opt.text = static_cast<const SheetView *>(m_view)->shownText(index);
            m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
            return;
        }
        // Only the text is cleared, so the cell's fill and selection highlight are still painted
        // beneath the run-on text.
        if (overflowArea(m_view, index, opt.fontMetrics).width() > m_view->visualRect(index).width()) {
            // The view writes the text over this cell and the empty ones it runs into.
            opt.text.clear();
            m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
            return;
        }
        // Text that is too wide but cannot run on (right-aligned, centred, or blocked by a filled
        // neighbour) is left to the style, which cuts it at the cell's edge.
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString link = index.data(SheetTableModel::HyperlinkRole).toString();
        QStringList tip;
        // The whole text when the cell shows only part of it.
        const QFontMetrics metrics(fontOf(index, view->font()));
        // Run-on text is measured against the whole area it covers; numbers are measured only
        // against their own cell, since they never run on.
        const int shownWidth = overflowArea(m_view, index, metrics).width() - 2 * kTextMargin;
        if (text.contains(u'\n') || (!isNumber(index) && metrics.horizontalAdvance(text) > shownWidth)
            || (isNumber(index) && metrics.horizontalAdvance(text) > option.rect.width() - 2 * kTextMargin))
            tip << text;
        if (!link.isEmpty())
            tip << tr("Link: %1 (Ctrl+click to open)").arg(link);
        // With nothing to show, any earlier tip is hidden and the event still counts as handled,
        // so the base delegate shows no tip of its own.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), tip.join(QStringLiteral("\n\n")), view);
        return true;
    }

private:
    QTableView *m_view;
};

} // namespace

SheetView::SheetView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new CellDelegate(this));
    setMouseTracking(true);
}

QRect SheetView::textArea(const QModelIndex &index) const
{
    return overflowArea(this, index, QFontMetrics(fontOf(index, font())));
}

QString SheetView::shownText(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(fontOf(index, font()));
    const int available = visualRect(index).width() - 2 * kTextMargin;
    if (!isNumber(index) || metrics.horizontalAdvance(text) <= available)
        return text;
    // A number too wide becomes a row of # signs filling the cell: 40 pixels at 8 per # gives
    // five. The max calls keep at least one sign and avoid dividing by zero.
    return QString(std::max(1, available / std::max(1, metrics.horizontalAdvance(u'#'))), u'#');
}

void SheetView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() == 0)
        return;
    // Text running on into empty cells is written last, over their grid lines.
    QPainter painter(viewport());
    // rowAt gives -1 below the last row, so a short table stops at its last row instead of at the
    // viewport edge.
    const int lastRow = rowAt(viewport()->height() - 1) < 0 ? model()->rowCount() - 1 : rowAt(viewport()->height() - 1);
    const int lastColumn =
        columnAt(viewport()->width() - 1) < 0 ? model()->columnCount() - 1 : columnAt(viewport()->width() - 1);
    // Scanning starts up to 64 columns left of the first visible one, since a text there can run
    // into view.
    const int firstColumn = std::max(0, columnAt(0) - kMaxOverflowCells);
    for (int r = std::max(0, rowAt(0)); r <= lastRow; ++r) {
        if (isRowHidden(r))
            continue;
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (isColumnHidden(c))
                continue;
            const QModelIndex index = model()->index(r, c);
            const QFont font = fontOf(index, this->font());
            const QFontMetrics metrics(font);
            const QRect own = visualRect(index);
            const QRect area = overflowArea(this, index, metrics);
            if (area.width() <= own.width())
                continue;
            // The text is drawn piece by piece over the cells it crosses, each piece in the colour
            // of its cell: highlighted text over selected cells, the cell's own colour elsewhere,
            // so a selected cell's run-on text stays readable over unselected neighbours.
            const bool selected = selectionModel() && selectionModel()->isSelected(index);
            std::vector<std::pair<QRect, bool>> pieces{{own, selected}};
            // Each covered neighbour, with the grid line to its left, is refilled in highlight,
            // its own fill or the base colour, wiping the grid lines the text crosses.
            for (int n = c + 1; n < model()->columnCount() && visualRect(model()->index(r, n)).left() <= area.right(); ++n) {
                const QModelIndex next = model()->index(r, n);
                const bool nextSelected = selectionModel() && selectionModel()->isSelected(next);
                const QRect cell = visualRect(next).adjusted(-1, 0, 0, 0); // and the grid line before it
                const QVariant fill = next.data(Qt::BackgroundRole);
                painter.fillRect(cell, nextSelected ? palette().brush(QPalette::Highlight)
                                       : fill.canConvert<QBrush>() ? fill.value<QBrush>()
                                                                   : palette().brush(QPalette::Base));
                pieces.emplace_back(cell, nextSelected);
            }
            const QVariant foreground = index.data(Qt::ForegroundRole);
            const QColor ownColour = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                                     : palette().color(QPalette::Text);
            const int vertical = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignVertical_Mask;
            // The whole string is laid out on the full area each time with only the clip changing,
            // so the pieces join up and only the colour changes at cell borders.
            for (const auto &[piece, pieceSelected] : pieces) {
                painter.save();
                painter.setClipRect(piece.intersected(area));
                painter.setFont(font);
                painter.setPen(pieceSelected ? palette().color(QPalette::HighlightedText) : ownColour);
                painter.drawText(area.adjusted(kTextMargin, 0, -kTextMargin, 0),
                                 int(Qt::AlignLeft | Qt::TextSingleLine) | (vertical ? vertical : int(Qt::AlignVCenter)),
                                 index.data(Qt::DisplayRole).toString());
                painter.restore();
            }
        }
    }
}

void SheetView::setZoom(int percent)
{
    percent = std::clamp(percent, 50, 400);
    if (percent == m_zoom)
        return;
    // The base font and row height are taken once, at the first zoom change. Every later zoom
    // scales from them, so rounding does not build up in the font or row height.
    if (m_baseRowHeight == 0) {
        m_baseFont = font();
        m_baseRowHeight = verticalHeader()->defaultSectionSize();
    }
    // Widths are scaled unrounded, so that zooming out and back gives every column its width
    // again to the pixel.
    if (!model() || m_exactWidths.size() != size_t(model()->columnCount())) {
        // Widths are taken afresh at the current zoom whenever the list does not match the model's
        // column count, which setModel forces by clearing it.
        m_exactWidths.assign(model() ? size_t(model()->columnCount()) : 0, 0.0);
        for (size_t c = 0; c < m_exactWidths.size(); ++c)
            m_exactWidths[c] = columnWidth(int(c));
    }
    // Widths scale by the step from the current zoom: going from 100 to 150 makes a 64-pixel
    // column 96, and going back multiplies by 100/150, returning it to 64.
    const double ratio = double(percent) / m_zoom;
    m_zoom = percent;
    QFont f = m_baseFont;
    if (percent != 100) {
        if (m_baseFont.pointSizeF() > 0)
            f.setPointSizeF(m_baseFont.pointSizeF() * percent / 100.0);
        else
            f.setPixelSize(std::max(1, m_baseFont.pixelSize() * percent / 100));
    }
    setFont(f);
    verticalHeader()->setDefaultSectionSize(percent == 100 ? m_baseRowHeight : std::max(8, m_baseRowHeight * percent / 100));
    for (size_t c = 0; c < m_exactWidths.size(); ++c) {
        if (m_exactWidths[c] <= 0)
            continue;
        m_exactWidths[c] *= ratio;
        // Only the shown width is rounded, to at least 4 pixels; the unrounded value is kept for
        // the next step.
        setColumnWidth(int(c), std::max(4, int(std::lround(m_exactWidths[c]))));
    }
    emit zoomChanged(percent);
}

void SheetView::setModel(QAbstractItemModel *model)
{
    m_exactWidths.clear();
    QTableView::setModel(model);
}

QItemSelectionModel::SelectionFlags SheetView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            // The same key is passed on without Control, so Control moves select the way their
            // plain keys do, instead of only moving the current cell.
            const QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
            return QTableView::selectionCommand(index, &plain);
        }
    }
    return QTableView::selectionCommand(index, event);
}

QModelIndex SheetView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End goes to the cell lastUsedCell names, and Ctrl+Home to the one firstUsedCell names,
    // when that callback is set. Anything else moves as QTableView does.
    const auto &corner = cursorAction == MoveEnd ? lastUsedCell : firstUsedCell;
    if ((cursorAction == MoveEnd || cursorAction == MoveHome) && (modifiers & Qt::ControlModifier) && corner && model()) {
        const auto [row, column] = corner();
        return model()->index(row, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void SheetView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base release runs first, so selection ends as usual; only a left Ctrl+click on a cell
    // with a link then emits linkActivated.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !index.data(SheetTableModel::HyperlinkRole).toString().isEmpty())
        emit linkActivated(index);
}

void SheetView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTableView::wheelEvent(event);
        return;
    }
    // One 120-unit notch zooms by 10 percent, and deltas under 120 round to zero steps. The event
    // is accepted either way, so Ctrl+wheel never scrolls.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setZoom(zoom() + steps * 10);
    event->accept();
}

} // namespace spreadsheet
