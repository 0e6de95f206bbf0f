#pragma once
// The one error report that every guarded procedure shows when a step fails: what failed, where,
// at which statement, and where to send a screenshot.

#include "platform/dialogs.h"

#include <QString>

namespace core {

// The report's text exactly as the user reads it.
QString errorReportText(const QString &description, const QString &location, int statement);

// The address users are asked to send screenshots to (a build setting).
QString supportAddress();

class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void showErrorReport(const QString &description, const QString &location, int statement) = 0;
};

// Shows the report in a modal warning box titled "Application Error".
class DialogErrorReporter final : public ErrorReporter
{
public:
    explicit DialogErrorReporter(platform::Dialogs &dialogs) : m_dialogs(dialogs) {}
    void showErrorReport(const QString &description, const QString &location, int statement) override;

private:
    platform::Dialogs &m_dialogs;
};

} // namespace core
