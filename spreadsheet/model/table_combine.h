#pragma once
// Many tables made one, as data libraries concatenate them: each sheet's used area is a block
// whose first row is its header. The first block's header is the table's. A later block whose
// header names meet the table's (in any order, ignoring case and surrounding spaces) loses its
// header row and has its columns placed under the matching ones; a name not seen before adds a
// column at the right. A block sharing no name with the table is reported and placed under it as
// it is, header row and all. Optionally a first column names the source of every row.

#include "spreadsheet/model/workbook_model.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace spreadsheet {

// The text a source column gives the rows of `sheet`: the file it was imported from, and the
// sheet's name after it when that file held several sheets; the sheet's own name when its origin
// is not known.
QString sourceLabel(const SheetModel &sheet);

// Combines the used areas of `sheets`, in order, into `table` (an empty sheet); with a non-empty
// `sourceColumn`, column A is headed by it and names each row's source. Returns what had to be
// reported, a line each, naming the block.
QStringList combineTables(const std::vector<std::shared_ptr<const SheetModel>> &sheets, SheetModel &table,
                          const QString &sourceColumn = QString());

// A new workbook named `name` holding one sheet, "Combined", made of `book`'s worksheets (hidden
// ones too) in order; what had to be reported is added to `problems`.
std::shared_ptr<WorkbookModel> combinedWorkbook(const WorkbookModel &book, const QString &name,
                                                const QString &sourceColumn, QStringList &problems);

} // namespace spreadsheet
