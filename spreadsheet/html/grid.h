#pragma once
// A table as laid out before it is placed on a sheet: its cells on a grid of logical rows and
// columns, each cell holding texts and tables top to bottom. Plain data, built from HTML by
// table_grid and measured and placed by layout.

#include "spreadsheet/html/excel_markup.h"
#include "spreadsheet/html/text_builder.h"
#include "spreadsheet/model/cell_format.h"

#include <QString>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace spreadsheet {

// One cell's worth of text with how it looks and where it links.
struct TextItem
{
    QString text;
    RunStyle style;
    QString link;
};

struct Grid;

// A text or a table inside a cell.
struct Item
{
    std::optional<TextItem> text;
    std::unique_ptr<Grid> grid;
};
// Nearly every cell holds one item: it is kept inside the cell.
using Items = QVarLengthArray<Item, 1>;

// The cell's own look: its fill and alignment.
struct CellBox
{
    std::int32_t fill = kNoColor;
    HAlign align = HAlign::General;

    CellFormat format() const
    {
        CellFormat f;
        f.fillColor = fill;
        f.align = align;
        return f;
    }
};

// Large tables hold millions of cells: a cell keeps only what it needs.
struct GridCell
{
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t rowSpan = 1;
    std::int32_t columnSpan = 1;
    Items items;
    CellBox box;
    // The value rule its markup sets; null for the automatic rule of most cells.
    std::unique_ptr<const ValueRule> rule;

    const ValueRule &valueRule() const
    {
        static const ValueRule automatic;
        return rule ? *rule : automatic;
    }
};

struct Grid
{
    std::optional<TextItem> caption;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<GridCell> cells;
    std::vector<double> columnPixels; // widths the document gives, 0 for none
    std::vector<bool> hiddenRows;     // per logical row: hidden on the sheet
    bool captionHidden = false;       // the whole table is hidden, caption and all
    std::vector<bool> hiddenColumns;  // per logical column
    // Set by measuring: how many sheet rows and columns each logical row and column takes.
    std::vector<std::int64_t> rowHeights;
    std::vector<std::int64_t> columnWidths;
    std::int64_t height = 0; // sheet rows, caption included
    std::int64_t width = 0;  // sheet columns
};

// Takes a table's cells as they are made, in drawing order, in place of the grid keeping them.
class GridCellSink
{
public:
    virtual ~GridCellSink() = default;
    // Before the first cell: the caption and how many logical rows the table has.
    virtual void begin(const std::optional<TextItem> &caption, std::int64_t rows) = 0;
    virtual void add(GridCell &&cell) = 0;
};

} // namespace spreadsheet
