#pragma once
// The wording of the spreadsheet application's failures, in the manner of an automation server:
// which member of which class failed, then why.

#include "core/automation.h"

#include <QString>

namespace spreadsheet::errors {

// How a member was used: its value read or written, or called as a method.
enum class Access { Get, Set, Call };

[[noreturn]] inline void failed(Access access, const char *member, const char *className, const QString &reason)
{
    const QString m = QLatin1String(member);
    const QString c = QLatin1String(className);
    switch (access) {
    case Access::Get:
        throw core::AutomationError(QStringLiteral("Unable to get the %1 property of the %2 class: %3").arg(m, c, reason));
    case Access::Set:
        throw core::AutomationError(QStringLiteral("Unable to set the %1 property of the %2 class: %3").arg(m, c, reason));
    case Access::Call:
        break;
    }
    throw core::AutomationError(QStringLiteral("%1 method of %2 class failed: %3").arg(m, c, reason));
}

[[noreturn]] inline void getFailed(const char *property, const char *className, const QString &reason)
{
    failed(Access::Get, property, className, reason);
}

[[noreturn]] inline void setFailed(const char *property, const char *className, const QString &reason)
{
    failed(Access::Set, property, className, reason);
}

[[noreturn]] inline void methodFailed(const char *method, const char *className, const QString &reason)
{
    failed(Access::Call, method, className, reason);
}

// The guard every member runs first: what it names must still be usable. `problem` is empty
// when it is, else why not ("the workbook has been closed").
inline void require(const QString &problem, Access access, const char *member, const char *className)
{
    if (!problem.isEmpty())
        failed(access, member, className, problem);
}

} // namespace spreadsheet::errors
