#pragma once
// The import run behind "Start Importing HTML Files": every listed file opened in a source
// instance of its own, every sheet of it copied into one new workbook of a target instance, which
// is made visible at the end. Each step is guarded; no failure ends the run.

#include "import/import_host.h"
#include "core/automation.h"
#include "platform/dialogs.h"
#include "core/error_report.h"

namespace import {

inline const QString kImportLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton2_Click");

struct ImportContext
{
    ImportHost &host;
    platform::Dialogs &dialogs;
    core::ErrorReporter &reporter;
    core::AutomationServer &server;
};

void runImport(const ImportContext &context);

// Whether statement `statement` of the run works on the file being imported (its open, its
// sheets, its close), as opposed to the target workbook before or after the files.
constexpr bool isFileStatement(int statement)
{
    return (statement >= 116 && statement <= 172) || (statement >= 194 && statement <= 254);
}

} // namespace import
