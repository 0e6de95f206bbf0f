#pragma once
// Builds the grid of an HTML table: rows by section (a rowspan never reaches past the end of its
// section; a footer below the body wherever the page puts it), cells placed around the areas that spans above them cover, column widths from <col>
// and cells, the caption, and each cell's format and value rule. What a cell holds is read by
// the caller, which may lay out tables inside it. Throws OpenFailure when the table is wider
// than a sheet.

#include "spreadsheet/html/grid.h"
#include "spreadsheet/html/style_resolver.h"

#include <functional>
#include <memory>

namespace spreadsheet::html {
struct Node;
}

namespace spreadsheet {

// The fill and alignment nearest to a cell wins: its own, else its row's, its section's, its
// table's, and on outwards through the cells that hold the table.
BoxFormat inherit(const BoxFormat &own, const BoxFormat &outer);

// Reads what `cell` holds, its text looking like `look`; `inherited` is what tables inside it
// inherit.
using CellReader =
    std::function<Items(const html::Node *cell, const RunStyle &look, const BoxFormat &inherited)>;

// What the tables of one document count as they are read. The empty cells that text running
// over its neighbours (mso-ignore:colspan) gives its format: a page may ask for millions, so one
// document gets a bounded number and the rest stay unformatted. The cells a page hides in rows it
// shows keep their place; their columns are hidden where no other cell shows, and where one does
// they show too: the run says how many.
struct TableTally
{
    static constexpr std::int64_t kMaxOverflowBlanks = 250000;
    std::int64_t overflowBlanksLeft = kMaxOverflowBlanks;
    std::int64_t overflowBlanksLeftOut = 0; // formatted blanks the bound left without their format
    std::int64_t hiddenCellsShown = 0;      // cells the page hides, in columns that show (not an office page's)
};

struct TableContext
{
    const StyleResolver &styles;
    RunStyle look;       // the look the table's text starts from
    BoxFormat inherited; // what the table inherits from the cells around it
    const CellReader &readCell;
    TableTally &tally;
};

// The grid of `table`. With a `sink`, the cells go to it as they are made and the grid comes back
// without them (its rows, columns, widths and hidden lines set as ever).
std::unique_ptr<Grid> buildGrid(const html::Node *table, const ElementStyle &tableStyle,
                                const TableContext &context, GridCellSink *sink = nullptr);

// Whether no table stands anywhere inside `table`: its cells then hold text alone.
bool holdsNoTable(const html::Node *table);

} // namespace spreadsheet
