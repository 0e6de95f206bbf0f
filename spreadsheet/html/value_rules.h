#pragma once
// What a cell's value becomes: the spreadsheet markup of the cell (x:num, x:bool, x:str,
// mso-number-format) decides first; without it, a text becomes a number only when nothing of it
// is lost.

#include "spreadsheet/html/grid.h"
#include "spreadsheet/html/style_resolver.h"
#include "spreadsheet/model/cell.h"

namespace spreadsheet {

// The rule a cell's markup sets; `tableIsText` when its table carries x:str.
ValueRule valueRuleOf(const ElementStyle &cell, bool tableIsText);

// The cell holding `item` under `rule`, with `format` and the item's look.
Cell cellFor(const TextItem &item, CellFormat format, const ValueRule &rule);

} // namespace spreadsheet
