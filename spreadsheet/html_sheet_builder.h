#pragma once
// Lays the parsed tree of one HTML document out on a sheet: text outside tables one row per
// line, tables one row per <tr> with spans as merged areas, everything in document order.

#include "spreadsheet/sheet_model.h"

struct GumboInternalNode;

namespace spreadsheet {

void buildSheetFromHtml(const GumboInternalNode *root, SheetModel &sheet);

} // namespace spreadsheet
