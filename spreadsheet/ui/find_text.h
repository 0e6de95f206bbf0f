#pragma once
// Finding a text in a workbook as it is shown: cell by cell along the rows of each sheet, from the
// cell after (or before) the current one, on into the next (or previous) visible sheets and round
// to where it started.

#include "spreadsheet/model/workbook_model.h"

#include <optional>

namespace spreadsheet {

struct FindRequest
{
    QString text;
    bool matchCase = false;
    bool forward = true;
};

struct CellPlace
{
    int sheet = 0;
    std::int32_t row = 0;
    std::int32_t column = 0;
    bool operator==(const CellPlace &other) const = default;
};

// The next cell whose shown text contains `request.text`, starting after `from`; `from` itself
// last of all. Nothing when no cell of a visible sheet holds it.
std::optional<CellPlace> findText(const WorkbookModel &book, const FindRequest &request, const CellPlace &from);

} // namespace spreadsheet
