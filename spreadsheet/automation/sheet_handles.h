#pragma once
// The handles of a sheet and of the ranges and lines inside it.

#include "core/automation.h"
#include "spreadsheet/automation/handle_refs.h"

namespace spreadsheet {

core::SheetHandle makeSheet(const WorkbookRef &ref, std::shared_ptr<SheetModel> sheet);

// What a sheet handle of this application refers to; null for any other handle.
const SheetRef *sheetRefOf(const core::SheetHandle &handle);

} // namespace spreadsheet
