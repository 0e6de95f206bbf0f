/*
 * Keeps a workbook's sheets in order, with each sheet's own position field matching its slot, a
 * count of sheets for each folded name, and the active index. Insert, remove and rename update
 * positions and name counts together, so indexOf and nameTaken answer with one lookup each.
 * Removing or hiding a sheet then moves the active index back onto a visible sheet.
 */
#include "spreadsheet/model/workbook_model.h"

#include "spreadsheet/model/sheet_names.h"

#include <atomic>

namespace spreadsheet {

WorkbookModel::WorkbookModel(QString name) : m_name(std::move(name)) {}

QString WorkbookModel::nextBookName()
{
    // Shared by every workbook in the process; the atomic increment gives concurrent callers
    // distinct numbers, the first being Book1.
    static std::atomic<int> counter{0};
    return QStringLiteral("Book%1").arg(++counter);
}

int WorkbookModel::indexOf(const SheetModel *sheet) const
{
    const int at = sheet ? sheet->m_position : -1;
    // Uses the sheet's stored position rather than searching, then checks that the slot holds this
    // very sheet.
    return at >= 0 && at < sheetCount() && m_sheets[size_t(at)].get() == sheet ? at : -1;
}

std::shared_ptr<SheetModel> WorkbookModel::insertSheet(int position, const QString &name, SheetKind kind)
{
    auto sheet = std::make_shared<SheetModel>(name, kind);
    m_sheets.insert(m_sheets.begin() + position, sheet);
    countName(name, +1);
    // Every sheet from position onward moves one slot, so its stored position is rewritten.
    renumberFrom(position);
    // Keeps the same sheet active: with active 1, inserting at 0 makes it 2. The first sheet of an
    // empty workbook leaves the index at 0.
    if (position <= m_active && m_sheets.size() > 1)
        ++m_active;
    return sheet;
}

void WorkbookModel::removeSheet(int index)
{
    // Cleared before erasing, so handles still holding this sheet get -1 from indexOf.
    m_sheets[size_t(index)]->m_position = -1;
    countName(m_sheets[size_t(index)]->name(), -1);
    m_sheets.erase(m_sheets.begin() + index);
    renumberFrom(index);
    // With 3 sheets and active 2, removing 2 leaves 2 sheets; the index 2 is out of range and
    // becomes 1. Removing the only sheet gives -1, which is clamped to 0.
    if (m_active > index || m_active >= int(m_sheets.size()))
        --m_active;
    if (m_active < 0)
        m_active = 0;
    activateVisible(m_active);
}

void WorkbookModel::renameSheet(int index, const QString &name)
{
    SheetModel &sheet = *m_sheets[size_t(index)];
    countName(sheet.m_name, -1);
    sheet.m_name = name;
    countName(name, +1);
}

void WorkbookModel::countName(const QString &name, int change)
{
    // operator[] creates a zero entry for a new name; it is dropped again at zero, so only names
    // in use stay, and value() in nameTaken gives 0 for the rest.
    int &count = m_nameCounts[foldedSheetName(name)];
    count += change;
    if (count == 0)
        m_nameCounts.remove(foldedSheetName(name));
}

void WorkbookModel::renumberFrom(int index)
{
    for (size_t i = size_t(index); i < m_sheets.size(); ++i)
        m_sheets[i]->m_position = int(i);
}

int WorkbookModel::visibleSheetCount() const
{
    int visible = 0;
    for (const auto &sheet : m_sheets)
        visible += sheet->isHidden() ? 0 : 1;
    return visible;
}

bool WorkbookModel::isLastVisible(int index) const
{
    return !m_sheets[size_t(index)]->isHidden() && visibleSheetCount() == 1;
}

void WorkbookModel::setSheetHidden(int index, bool hidden)
{
    m_sheets[size_t(index)]->setHidden(hidden);
    if (hidden && index == m_active)
        activateVisible(-1);
}

void WorkbookModel::activateVisible(int index)
{
    if (index >= 0 && index < sheetCount() && !m_sheets[size_t(index)]->isHidden()) {
        m_active = index;
        return;
    }
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (!m_sheets[i]->isHidden()) {
            m_active = int(i);
            return;
        }
    }
}

bool WorkbookModel::nameTaken(const QString &name, const SheetModel *except) const
{
    const QString folded = foldedSheetName(name);
    int count = m_nameCounts.value(folded);
    // The exception applies only when except is in this workbook and already has this name, so its
    // own entry is not counted against it.
    if (count > 0 && except && indexOf(except) >= 0 && sameSheetName(except->name(), name))
        --count;
    return count > 0;
}

QString WorkbookModel::nextDefaultSheetName()
{
    for (;;) {
        // The counter advances before the check, so a number skipped because it was taken is never
        // tried again.
        const QString candidate = QStringLiteral("Sheet%1").arg(++m_defaultSheetNumber);
        if (!nameTaken(candidate))
            return candidate;
    }
}

std::uint64_t approximateBytes(const WorkbookModel &workbook)
{
    std::uint64_t bytes = 0;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        const SheetModel &sheet = *workbook.sheet(s);
        bytes += sheet.merges().size() * sizeof(CellRect);
        for (std::int32_t r = 0; r < sheet.storedRowCount(); ++r) {
            const std::vector<Cell> &row = sheet.storedRow(r);
            // Counts capacity rather than size, which includes reserved slots; each text adds 2
            // bytes per UTF-16 unit plus 16.
            bytes += sizeof(row) + row.capacity() * sizeof(Cell);
            for (const Cell &cell : row)
                bytes += cell.kind == CellKind::Text ? std::uint64_t(cell.text.size()) * 2 + 16 : 0;
        }
    }
    return bytes;
}

} // namespace spreadsheet
