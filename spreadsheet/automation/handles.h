#pragma once
// The automation handles of the spreadsheet application: each implements one platform interface
// over the model, checking on every call that what it names still exists.

#include "core/automation.h"
#include "spreadsheet/automation/instance.h"

namespace spreadsheet {

core::ApplicationHandle makeApplicationHandle(std::shared_ptr<Instance> instance);

} // namespace spreadsheet
