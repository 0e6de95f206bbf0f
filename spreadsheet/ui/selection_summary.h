#pragma once
// The figures a status bar shows for a selection: how many numbers it holds, their sum and their
// average. Only stored cells are visited, so a selection of whole columns costs what they hold.

#include "spreadsheet/model/sheet_model.h"

#include <vector>

namespace spreadsheet {

struct SelectionSummary
{
    std::int64_t numbers = 0;
    double sum = 0;
    double average() const { return numbers > 0 ? sum / double(numbers) : 0; }
};

// `areas` may overlap (a selection made of several drags): a cell counts once.
SelectionSummary summarize(const SheetModel &sheet, const std::vector<CellRect> &areas);

} // namespace spreadsheet
