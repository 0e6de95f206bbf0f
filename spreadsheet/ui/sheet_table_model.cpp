/*
 * Serves one sheet to Qt's item views. The constructor fixes the row and column counts once, from
 * the used area plus spare room. data() looks up the asked cell and maps its shown text, kind,
 * format and hyperlink to roles. headerData() labels columns with letters and rows from 1.
 */
#include "spreadsheet/ui/sheet_table_model.h"

#include "spreadsheet/model/references.h"
#include "spreadsheet/ui/number_display.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace spreadsheet {

namespace {

// A little room beyond the used area, as a spreadsheet shows empty rows and columns.
constexpr int kSpareRows = 20;
constexpr int kSpareColumns = 5;

// The 24-bit colour gets a full alpha byte, so 0xFF0000 becomes the opaque red 0xFFFF0000.
QColor colorOf(std::int32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | std::uint32_t(rgb))); }

} // namespace

SheetTableModel::SheetTableModel(std::shared_ptr<const SheetModel> sheet, QObject *parent)
    : QAbstractTableModel(parent), m_sheet(std::move(sheet))
{
    const auto used = m_sheet->usedArea();
    // A used area ending at row 99 gives 100 + 20 = 120 rows, and an empty sheet gives 20;
    // kMaxRows caps both.
    m_rows = std::min<int>(kMaxRows, (used ? used->bottom + 1 : 0) + kSpareRows);
    // Never fewer than 26 columns: a used area ending at column 2 gives 8, which is raised to 26.
    m_columns = std::min<int>(kMaxColumns, std::max<int>((used ? used->right + 1 : 0) + kSpareColumns, 26));
}

int SheetTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int SheetTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Cell &cell = m_sheet->cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip role carries the link when there is one, and otherwise no value.
        if (role == Qt::ToolTipRole && !hyperlinkAt(index).isEmpty())
            return hyperlinkAt(index);
        return role == Qt::DisplayRole ? QVariant(displayText(cell)) : QVariant();
    case HyperlinkRole:
        return hyperlinkAt(index);
    case KindRole:
        return int(cell.kind);
    default:
        break;
    }
    // Cells in the default format have nothing to give for the other format roles. Foreground,
    // font and alignment still go on, because links and numbers change them.
    if (cell.format == kDefaultFormat && role != Qt::ForegroundRole && role != Qt::FontRole
        && role != Qt::TextAlignmentRole)
        return {};
    const CellFormat format = formatOf(cell.format);
    const bool link = !hyperlinkAt(index).isEmpty();
    switch (role) {
    case Qt::FontRole: {
        if (!format.bold && !format.italic && !format.underline && !link)
            return {};
        QFont font;
        font.setBold(format.bold);
        font.setItalic(format.italic);
        font.setUnderline(format.underline || link);
        return font;
    }
    case Qt::ForegroundRole:
        if (format.fontColor != kNoColor)
            return QBrush(colorOf(format.fontColor));
        // A linked cell without its own font colour is drawn in link blue.
        return link ? QVariant(QBrush(QColor(0x05, 0x63, 0xC1))) : QVariant();
    case Qt::BackgroundRole:
        return format.fillColor != kNoColor ? QVariant(QBrush(colorOf(format.fillColor))) : QVariant();
    case Qt::TextAlignmentRole: {
        // Text with line breaks is anchored at the top, everything else at the bottom.
        Qt::Alignment vertical = cell.kind == CellKind::Text && cell.text.contains(u'\n') ? Qt::AlignTop : Qt::AlignBottom;
        switch (format.align) {
        case HAlign::Left: return int(Qt::AlignLeft | vertical);
        case HAlign::Center: return int(Qt::AlignHCenter | vertical);
        case HAlign::Right: return int(Qt::AlignRight | vertical);
        case HAlign::Justify: return int(Qt::AlignJustify | vertical);
        case HAlign::General: break;
        }
        // Numbers lean right, everything else left, as in a spreadsheet.
        const bool right = cell.kind == CellKind::Number;
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | vertical);
    }
    default:
        return {};
    }
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? columnLetters(section) : QString::number(section + 1);
}

QString SheetTableModel::hyperlinkAt(const QModelIndex &index) const
{
    // Most sheets hold no links, so the per-cell lookup is skipped for them.
    if (m_sheet->hyperlinks().empty())
        return {};
    return m_sheet->hyperlink(index.row(), index.column());
}

} // namespace spreadsheet
