#pragma once
// Saving a workbook as an .xlsx file.

#include "spreadsheet/workbook_model.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace spreadsheet {

class SaveFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes `workbook` to `path`: every sheet in order with its name and hidden state, values,
// formats, merged areas, hyperlinks, column widths, selected cells and the active sheet. The
// file appears whole or not at all. Throws SaveFailure. Returns what could not be kept exactly
// (text beyond the 32,767 characters a cell holds, say), one line per problem.
QStringList saveXlsx(const WorkbookModel &workbook, const QString &path);

} // namespace spreadsheet
