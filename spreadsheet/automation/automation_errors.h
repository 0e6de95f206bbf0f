#pragma once
// The wording of the spreadsheet application's failures, in the manner of an automation server:
// which member of which class failed, then why.

#include "platform/automation.h"

#include <QString>

namespace spreadsheet::errors {

[[noreturn]] inline void getFailed(const char *property, const char *className, const QString &reason)
{
    throw platform::AutomationError(QStringLiteral("Unable to get the %1 property of the %2 class: %3")
                                        .arg(QLatin1String(property), QLatin1String(className), reason));
}

[[noreturn]] inline void setFailed(const char *property, const char *className, const QString &reason)
{
    throw platform::AutomationError(QStringLiteral("Unable to set the %1 property of the %2 class: %3")
                                        .arg(QLatin1String(property), QLatin1String(className), reason));
}

[[noreturn]] inline void methodFailed(const char *method, const char *className, const QString &reason)
{
    throw platform::AutomationError(QStringLiteral("%1 method of %2 class failed: %3")
                                        .arg(QLatin1String(method), QLatin1String(className), reason));
}

} // namespace spreadsheet::errors
