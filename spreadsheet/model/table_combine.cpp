/*
 * Combines sheets' used areas, block by block, into one table through a Combiner, which holds the
 * table's columns by header key, the next free row and the lines to report. The first block's
 * header row sets the columns. Each later block either has its header cells matched to those
 * columns, with new columns for unmatched names, or, when nothing matches, is copied below
 * unchanged from its header row on. Columns without room are reported and left out. Once the rows
 * run out, the block is reported and every later one is skipped.
 */
#include "spreadsheet/model/table_combine.h"

#include "spreadsheet/model/disposer.h"
#include "spreadsheet/model/references.h"

#include <QHash>

namespace spreadsheet {

namespace {

// A header cell's name as headers are matched.
QString headerKey(const Cell &cell)
{
    // Numbers use 15 significant digits and booleans read TRUE or FALSE, so a number header 2024
    // and a text header "2024" share a key; other kinds give an empty key.
    QString text;
    if (cell.kind == CellKind::Text)
        text = cell.text;
    else if (cell.kind == CellKind::Number)
        text = QString::number(cell.number, 'g', 15);
    else if (cell.kind == CellKind::Boolean)
        text = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Trimmed and case-folded, so " SALES " and "sales" are one key.
    return text.trimmed().toCaseFolded();
}

class Combiner
{
public:
    // With a source column, every data column sits one place right of column 0.
    Combiner(SheetModel &table, const QString &sourceColumn)
        : m_table(table), m_sourceColumn(sourceColumn),
          m_offset(sourceColumn.isEmpty() ? 0 : 1)
    {
    }

    void add(const SheetModel &sheet)
    {
        const auto used = sheet.usedArea();
        // An empty sheet adds nothing, and once the table is full no block adds anything.
        if (!used || m_full)
            return;
        const QString label = sourceLabel(sheet);
        // -1 marks a block column with no place in the table.
        std::vector<std::int32_t> target(size_t(used->columnCount()), -1); // table column of each block column
        std::int32_t firstDataRow = used->top + 1;
        // First block: every header cell, even an empty one, gets its own column, in order.
        if (!m_headerSet) {
            m_headerSet = true;
            if (m_offset)
                m_table.setCell(0, 0, Cell::ofText(m_sourceColumn));
            for (std::int32_t c = used->left; c <= used->right; ++c)
                target[size_t(c - used->left)] = addColumn(sheet.cell(used->top, c));
            m_nextRow = 1;
        } else {
            QHash<QString, int> taken; // how many table columns of each name this block has used
            bool anyMatch = false;
            for (std::int32_t c = used->left; c <= used->right; ++c) {
                const QString key = headerKey(sheet.cell(used->top, c));
                const std::vector<std::int32_t> &columns = m_columnsByKey[key];
                // A name repeated in the block takes the table's columns of that name in turn.
                // With the table's Sales in column 1, a header Sales, Sales, "" maps the first
                // Sales to 1; the second Sales and the nameless cell find nothing and later get
                // new columns 2 and 3. An empty key never matches.
                const int n = taken[key]++;
                if (!key.isEmpty() && n < int(columns.size())) {
                    target[size_t(c - used->left)] = columns[size_t(n)];
                    anyMatch = true;
                }
            }
            if (!anyMatch) {
                m_problems << QStringLiteral("\"%1\" shares no column name with the table: it is placed under the "
                                             "table as it is")
                                  .arg(label);
                // No shared name: columns are laid from the first data column on, and the header
                // row is copied as data.
                for (std::int32_t c = used->left; c <= used->right; ++c)
                    target[size_t(c - used->left)] = m_offset + (c - used->left);
                firstDataRow = used->top;
            } else {
                // Some name matched: each unmatched column becomes a new column at the right, in
                // block order.
                for (std::int32_t c = used->left; c <= used->right; ++c) {
                    if (target[size_t(c - used->left)] < 0)
                        target[size_t(c - used->left)] = addColumn(sheet.cell(used->top, c));
                }
            }
        }
        // Reported before any row is copied, so a block cut short by rows still has its left-out
        // columns told.
        reportColumnsLeftOut(sheet, *used, target, label);
        for (std::int32_t r = firstDataRow; r <= used->bottom; ++r) {
            // Rows copied before the limit stay; the block is reported once, and m_full stops
            // every later block.
            if (m_nextRow >= kMaxRows) {
                m_problems << QStringLiteral("\"%1\" does not fit: the table already fills the sheet's %2 rows")
                                  .arg(label)
                                  .arg(kMaxRows);
                m_full = true;
                return;
            }
            // Every row of the block gets its label, even one whose cells are all empty.
            if (m_offset)
                m_table.setCell(m_nextRow, 0, Cell::ofText(label));
            for (std::int32_t c = used->left; c <= used->right; ++c) {
                const std::int32_t to = target[size_t(c - used->left)];
                if (!fits(to))
                    continue;
                const Cell &cell = sheet.cell(r, c);
                // Only used cells are written, so places under other blocks' columns stay empty;
                // hyperlinks follow their cells, merges are not copied.
                if (cell.isUsed())
                    m_table.setCell(m_nextRow, to, cell);
                const QString link = sheet.hyperlink(r, c);
                if (!link.isEmpty())
                    m_table.setHyperlink(m_nextRow, to, link);
            }
            ++m_nextRow;
        }
    }

    QStringList problems() const { return m_problems; }

private:
    // Tells which columns of the block in `used` of `sheet` found no place in the table (the
    // sheet's columns ran out, the source column taking one of them), naming the block.
    void reportColumnsLeftOut(const SheetModel &sheet, const CellRect &used, const std::vector<std::int32_t> &target,
                              const QString &label)
    {
        std::int32_t first = -1;
        int count = 0;
        // first is the leftmost block column without room, and count covers all of them.
        for (std::int32_t c = used.left; c <= used.right; ++c) {
            if (fits(target[size_t(c - used.left)]))
                continue;
            if (first < 0)
                first = c;
            ++count;
        }
        if (count == 0)
            return;
        const Cell &headerCell = sheet.cell(used.top, first);
        // A text header is shown trimmed in its own case; other kinds appear as their key.
        const QString name = headerCell.kind == CellKind::Text ? headerCell.text.trimmed() : headerKey(headerCell);
        const QString header = name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name);
        // A full-width block with a source column sends block column XFD to table column 16384,
        // past the last, so the line reads "1 of its columns", "the first its column XFD".
        m_problems << QStringLiteral("\"%1\": %2 of its columns are left out, the first its column %3%4: the table has "
                                     "no room for them (a sheet has %5 columns%6)")
                          .arg(label)
                          .arg(count)
                          .arg(columnLetters(first), header)
                          .arg(kMaxColumns)
                          .arg(m_offset ? QStringLiteral(" and the source column takes one") : QString());
    }

    static bool fits(std::int32_t column) { return column >= 0 && column < kMaxColumns; }

    // A new column at the right, headed like `header`; -1 past the sheet's last column.
    std::int32_t addColumn(const Cell &header)
    {
        // m_columns counts data columns made, so the next goes after them and the source column;
        // it grows only when the column fits.
        const std::int32_t column = m_offset + m_columns;
        if (!fits(column))
            return -1;
        ++m_columns;
        if (header.isUsed())
            m_table.setCell(0, column, header);
        // Registered even under an empty key, which later blocks never match.
        m_columnsByKey[headerKey(header)].push_back(column);
        return column;
    }

    SheetModel &m_table;
    QString m_sourceColumn;
    std::int32_t m_offset;
    std::int32_t m_columns = 0;
    std::int32_t m_nextRow = 0;
    bool m_headerSet = false;
    bool m_full = false;
    QHash<QString, std::vector<std::int32_t>> m_columnsByKey;
    QStringList m_problems;
};

} // namespace

QString sourceLabel(const SheetModel &sheet)
{
    // No known origin: the sheet's own name.
    if (sheet.originFile().isEmpty())
        return sheet.name();
    return sheet.originSheets() > 1 ? sheet.originFile() + QStringLiteral(" / ") + sheet.originSheet()
                                    : sheet.originFile();
}

QStringList combineTables(const std::vector<std::shared_ptr<const SheetModel>> &sheets, SheetModel &table,
                          const QString &sourceColumn)
{
    Combiner combiner(table, sourceColumn);
    for (const auto &sheet : sheets)
        combiner.add(*sheet);
    return combiner.problems();
}

std::shared_ptr<WorkbookModel> combinedWorkbook(const WorkbookModel &book, const QString &name,
                                                const QString &sourceColumn, QStringList &problems)
{
    std::vector<std::shared_ptr<const SheetModel>> sheets;
    // Only worksheets are combined, hidden ones included.
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheet(i)->kind() == SheetKind::Worksheet)
            sheets.push_back(book.sheet(i));
    }
    auto combined = freedInBackground(std::make_unique<WorkbookModel>(name));
    const auto table = combined->insertSheet(0, QStringLiteral("Combined"));
    problems << combineTables(sheets, *table, sourceColumn);
    combined->activate(0);
    return combined;
}

} // namespace spreadsheet
