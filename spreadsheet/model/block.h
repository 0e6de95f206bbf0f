#pragma once
// A rectangle of cells lifted out of a sheet with everything that belongs to it: values, formats,
// merged areas, hyperlinks, column widths and hidden rows and columns, all relative to its top-left cell. Copy makes one,
// Paste puts one down.

#include "spreadsheet/model/sheet_model.h"

#include <functional>
#include <vector>

namespace spreadsheet {

// Where a block was copied from: the file (the name of the workbook it opened as), the sheet, and
// how many sheets that workbook had.
struct BlockOrigin
{
    QString file;
    QString sheet;
    int sheetsInFile = 1;
};

struct Block
{
    std::int32_t rowCount = 0;
    std::int32_t columnCount = 0;
    std::vector<std::vector<Cell>> rows; // may be shorter than the block: the rest is empty
    std::vector<CellRect> merges;
    std::vector<std::pair<SheetModel::Position, QString>> hyperlinks;
    std::map<std::int32_t, double> columnWidths;
    std::vector<std::int32_t> hiddenRows;
    std::vector<std::int32_t> hiddenColumns;
    BlockOrigin origin; // set by whoever copies it; empty when not known
};

// Called every few thousand rows while a large block is copied or pasted, so that a window can
// stay alive; may throw to abandon the work.
using RowProgress = std::function<void()>;

Block copyBlock(const SheetModel &sheet, const CellRect &area, const RowProgress &progress = nullptr);

// Whether `block` fits when its top-left cell goes to (row, column).
bool blockFits(const Block &block, std::int32_t row, std::int32_t column);

// Puts `block` at (row, column), replacing whatever the covered area held; the sheet takes the
// block's origin as its own when the block has one. The block's rows and
// columns show or hide as they did where it was copied, except that a line holding something
// outside the block stays shown. The caller checks blockFits first.
void pasteBlock(SheetModel &sheet, const Block &block, std::int32_t row, std::int32_t column,
                const RowProgress &progress = nullptr);

} // namespace spreadsheet
