#pragma once
// The routines that wrap the delicate automation operations of the import run.

#include "core/automation.h"
#include "platform/dialogs.h"

#include <QString>

#include <cstdint>

namespace import {

inline const QString kExcelClass = QStringLiteral("Excel.Application");

// The spreadsheet runs inside this program, so an open workbook window never disturbs an import:
// the one thing that can is another import run still going (started from a dialog of the first,
// say), whose files and progress would interleave with this one's. Counted per process; runs
// happen on one thread.
class ImportRunMark
{
public:
    ImportRunMark() { ++s_runs; }
    ~ImportRunMark() { --s_runs; }
    ImportRunMark(const ImportRunMark &) = delete;
    ImportRunMark &operator=(const ImportRunMark &) = delete;
    // Whether a run other than the caller's is going.
    static bool anotherRunGoing() { return s_runs > 1; }

private:
    static inline int s_runs = 0;
};

// Warns when another import run is still going; true when the user chose not to go on.
bool warnIfAnotherImportRuns(platform::Dialogs &dialogs);

// A new hidden instance, alerts off, with the file at `path` open. The caller quits it.
core::ApplicationHandle openInNewInstance(core::AutomationServer &server, const QString &path);

// Whether some sheet of `workbook` has `name`, as the workbook compares sheet names.
bool sheetNameExists(const core::WorkbookHandle &workbook, const QString &name);

// True when the row count of the workbook's active sheet cannot be read. Never fails.
bool activeSheetHasNoRows(const core::WorkbookHandle &workbook);

enum class NameCounter { Keep, Reset };

// A sheet name made from `wanted` that no sheet of `workbook` has: forbidden characters removed,
// cut to 28 characters, then the run's collision counter appended while the name is taken.
// With NameCounter::Reset only resets the counter and returns nothing.
QString uniqueSheetName(const QString &wanted, const core::WorkbookHandle &workbook, NameCounter counter);

// The collision counter of the current run (0 to 255).
std::uint8_t sheetNameCounter();

} // namespace import
