#pragma once
// What the automation handles hold of the model, and the checks every call makes on it: an
// instance that has quit, a workbook that was closed, a sheet that was deleted.

#include "spreadsheet/automation/instance.h"
#include "spreadsheet/model/block.h"

#include <QString>

#include <memory>

namespace spreadsheet {

// Why an instance can no longer be used, or empty when it can.
QString quitProblem(const Instance &instance);

// "subscript out of range: there is no item 5 (the collection holds 3 sheets)".
QString outOfRange(long index, long count, const char *what);

// Progress for long copies and pastes: the instance's waiting hook, at most every 25 ms.
RowProgress keepAlive(const Instance &instance);

struct WorkbookRef
{
    std::shared_ptr<Instance> instance;
    std::shared_ptr<WorkbookModel> workbook;

    // Empty when the workbook is usable, else why not.
    QString problem() const;
};

struct SheetRef : WorkbookRef
{
    std::shared_ptr<SheetModel> sheet;

    QString problem() const;
    int index() const { return workbook->indexOf(sheet.get()); }
    const char *className() const { return sheet->kind() == SheetKind::Chart ? "Chart" : "Worksheet"; }
};

} // namespace spreadsheet
