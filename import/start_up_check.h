#pragma once
// The start-up check that the spreadsheet application can be started at all.

#include "core/automation.h"
#include "platform/dialogs.h"

namespace import {

enum class StartUp { CanGoOn, MustEnd };

// Creates an instance and drops it at once. When none can be created, explains what to check
// and tells the caller to end the program.
StartUp checkSpreadsheetAvailable(core::AutomationServer &server, platform::Dialogs &dialogs);

} // namespace import
