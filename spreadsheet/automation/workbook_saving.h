#pragma once
// Saving a workbook as an .xlsx file, for the hosts that show instances (the workbook window).

#include "core/automation.h"
#include "spreadsheet/model/workbook_model.h"

#include <QStringList>

namespace spreadsheet {

// Writes `workbook` to `path`, whole or not at all. Returns what could not be kept exactly, one
// line per problem. Throws core::AutomationError whose text says why, without the path.
QStringList saveWorkbook(const WorkbookModel &workbook, const QString &path);

} // namespace spreadsheet
