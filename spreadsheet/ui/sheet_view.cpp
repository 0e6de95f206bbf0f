#include "spreadsheet/ui/sheet_view.h"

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

namespace spreadsheet {

namespace {

constexpr int kTextMargin = 3;
// Text runs on through at most this many empty cells.
constexpr int kMaxOverflowCells = 64;

bool isNumber(const QModelIndex &index) { return index.data(SheetTableModel::KindRole).toInt() == int(CellKind::Number); }

class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        if (text.isEmpty() || text.contains(u'\n')) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int available = opt.rect.width() - 2 * kTextMargin;
        const int needed = opt.fontMetrics.horizontalAdvance(text);
        if (needed <= available) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (isNumber(index)) {
            // A number is never shown cut: it would read as another number.
            const int hashes = std::max(1, available / std::max(1, opt.fontMetrics.horizontalAdvance(u'#')));
            opt.text = QString(hashes, u'#');
            opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
            return;
        }
        // Text that does not fit runs on into the empty cells to its right, as far as it needs.
        QRect area = opt.rect;
        const Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
        if (horizontal == Qt::AlignLeft || horizontal == Qt::AlignJustify) {
            const QAbstractItemModel *model = index.model();
            for (int c = index.column() + 1, k = 0; c < model->columnCount() && k < kMaxOverflowCells
                 && area.width() - 2 * kTextMargin < needed; ++c, ++k) {
                const QModelIndex next = model->index(index.row(), c);
                if (!next.data(Qt::DisplayRole).toString().isEmpty() || m_view->columnSpan(index.row(), c) > 1
                    || m_view->rowSpan(index.row(), c) > 1)
                    break;
                if (!m_view->isColumnHidden(c))
                    area.setRight(area.right() + m_view->columnWidth(c));
            }
        }
        opt.text.clear();
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view); // background, selection
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.canConvert<QBrush>() && !(opt.state & QStyle::State_Selected))
            painter->setPen(foreground.value<QBrush>().color());
        const QRect textArea = area.adjusted(kTextMargin, 0, -kTextMargin, 0);
        painter->setClipRect(area);
        painter->drawText(textArea, int(Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine), text);
        painter->restore();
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
        const QFontMetrics metrics(index.data(Qt::FontRole).canConvert<QFont>() ? index.data(Qt::FontRole).value<QFont>()
                                                                                 : option.font);
        if (text.contains(u'\n') || metrics.horizontalAdvance(text) > option.rect.width() - 2 * kTextMargin)
            tip << text;
        if (!link.isEmpty())
            tip << tr("Link: %1 (Ctrl+click to open)").arg(link);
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

void SheetView::setZoom(int percent)
{
    percent = std::clamp(percent, 50, 400);
    if (m_baseFontPoints == 0) {
        m_baseFontPoints = std::max(1, font().pointSize());
        m_baseRowHeight = verticalHeader()->defaultSectionSize();
    }
    if (percent == m_zoom)
        return;
    const double ratio = double(percent) / m_zoom;
    m_zoom = percent;
    QFont f = font();
    f.setPointSizeF(m_baseFontPoints * percent / 100.0);
    setFont(f);
    verticalHeader()->setDefaultSectionSize(std::max(8, m_baseRowHeight * percent / 100));
    for (int c = 0; model() && c < model()->columnCount(); ++c) {
        if (columnWidth(c) > 0)
            setColumnWidth(c, std::max(4, int(columnWidth(c) * ratio)));
    }
    emit zoomChanged(percent);
}

QModelIndex SheetView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier) && lastUsedCell && model()) {
        const auto [row, column] = lastUsedCell();
        return model()->index(row, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void SheetView::mouseReleaseEvent(QMouseEvent *event)
{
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
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setZoom(zoom() + steps * 10);
    event->accept();
}

} // namespace spreadsheet
