#pragma once
// Everything the main window reaches outside itself. main() passes the real implementations;
// tests pass fakes.

#include "core/automation.h"
#include "platform/dialogs.h"
#include "core/error_report.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace app {

struct Services
{
    platform::Dialogs &dialogs;
    core::ErrorReporter &reporter;
    platform::SettingsStore &settings;
    core::AutomationServer &server;
    platform::EventLoop &loop;
    platform::FileSystem &fileSystem;
    // The program's data folder (platform::dataFolder): HAND-M.CUR, drag.ico, x/o.cjs and Samples
    // are looked for there.
    QString programFolder;
    // Opens a folder in the desktop's file manager; false when the desktop could not.
    std::function<bool(const QString &folder)> openFolder;
    // Told the entries an import run will open next, so that they can be opened ahead; may be empty.
    std::function<void(const QStringList &next)> expectOpens = nullptr;
    // Called when an import run has ended (after its last message): brings its result forward.
    std::function<void()> importEnded = nullptr;
};

} // namespace app
