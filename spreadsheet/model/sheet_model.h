#pragma once
// The contents of one sheet: cells stored row by row (each row as long as its last written
// cell), merged areas, hyperlinks, column widths, hidden rows and columns, the selected cell and the sheet's own settings.
// A SheetModel belongs to one WorkbookModel, which owns it through a shared pointer so that
// handles and windows can keep it readable after it left the workbook.

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/hidden_lines.h"
#include "spreadsheet/model/merged_areas.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <span>
#include <vector>

namespace spreadsheet {

enum class SheetKind { Worksheet, Chart };
struct BlockOrigin;

class SheetModel
{
public:
    explicit SheetModel(QString name, SheetKind kind = SheetKind::Worksheet);

    const QString &name() const { return m_name; }
    SheetKind kind() const { return m_kind; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // Cells. Reading outside what was written gives an empty cell.
    const Cell &cell(std::int32_t row, std::int32_t column) const;
    void setCell(std::int32_t row, std::int32_t column, Cell cell);
    // Makes room at once for `columns` cells in `row`, which is about to be written left to right
    // (a row grown cell by cell is copied each time it doubles).
    void reserveRow(std::int32_t row, std::int32_t columns);
    // The used cells of `cells` into `row` from `column` on, as setCell would put each; the
    // places of unused ones keep what they hold.
    void setUsedCells(std::int32_t row, std::int32_t column, std::span<const Cell> cells);
    std::int32_t storedRowCount() const { return std::int32_t(m_rows.size()); }
    const std::vector<Cell> &storedRow(std::int32_t row) const { return m_rows[size_t(row)]; }
    // Puts back everything a sheet held at once: rows as storedRow() gave them and merged areas as
    // merges() gave them (which never overlap). For a sheet read back whole.
    void restore(std::vector<std::vector<Cell>> rows, std::vector<CellRect> merges);
    // Empties every cell of `area` and drops the merges and links that touch it.
    void clear(const CellRect &area);

    // Merged areas never overlap: adding one drops those it meets.
    const std::vector<CellRect> &merges() const { return m_merges.list(); }
    void addMerge(const CellRect &area);
    const CellRect *mergeAt(std::int32_t row, std::int32_t column) const { return m_merges.at(row, column); }
    // The merged areas meeting `area`, in the order of merges().
    std::vector<CellRect> mergesMeeting(const CellRect &area) const;

    using Position = std::pair<std::int32_t, std::int32_t>;
    const std::map<Position, QString> &hyperlinks() const { return m_links; }
    void setHyperlink(std::int32_t row, std::int32_t column, const QString &target);
    QString hyperlink(std::int32_t row, std::int32_t column) const;

    // Column widths in pixels, only for columns that have one.
    const std::map<std::int32_t, double> &columnWidths() const { return m_columnWidths; }
    void setColumnWidth(std::int32_t column, double pixels) { m_columnWidths[column] = pixels; }

    // Hidden rows and columns.
    const HiddenLines &hiddenRows() const { return m_hiddenRows; }
    const HiddenLines &hiddenColumns() const { return m_hiddenColumns; }
    void setRowHidden(std::int32_t row, bool hidden) { m_hiddenRows.set(row, hidden); }
    void setColumnHidden(std::int32_t column, bool hidden) { m_hiddenColumns.set(column, hidden); }

    // Where the last block pasted into the sheet came from (file, sheet); empty when unknown.
    const QString &originFile() const { return m_originFile; }
    const QString &originSheet() const { return m_originSheet; }
    int originSheets() const { return m_originSheets; }
    void setOrigin(const BlockOrigin &origin);

    // The smallest rectangle holding every used cell and merged area; nothing for an empty sheet.
    std::optional<CellRect> usedArea() const;

    Position selectedCell() const { return m_selected; }
    void select(std::int32_t row, std::int32_t column) { m_selected = {row, column}; }

private:
    friend class WorkbookModel; // keeps m_position, and the name (renameSheet) in its index of names
    void extendBounds(const CellRect &area) const;
    // Row `row` as stored, with the rows before it made first when it is past the last one.
    std::vector<Cell> &storedRowMade(std::int32_t row);

    int m_position = -1; // where the workbook holding the sheet has it: a handle asks on every call

    QString m_name;
    SheetKind m_kind;
    bool m_hidden = false;
    std::vector<std::vector<Cell>> m_rows;
    MergedAreas m_merges;
    std::map<Position, QString> m_links;
    std::map<std::int32_t, double> m_columnWidths;
    QString m_originFile;
    QString m_originSheet;
    int m_originSheets = 0;
    HiddenLines m_hiddenRows;
    HiddenLines m_hiddenColumns;
    Position m_selected{0, 0};

    // The used area is asked for after every pasted block, so it is kept up to date as cells
    // are written and only recomputed after something used was erased.
    mutable std::optional<CellRect> m_bounds;
    mutable bool m_boundsValid = true;
};

} // namespace spreadsheet
