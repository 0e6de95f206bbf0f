/*
 * Builds the error report's text from a description, a location and a statement number, and shows
 * it as a modal warning box through the dialogs the reporter was given.
 */
#include "core/error_report.h"

#ifndef TABULON_SUPPORT_EMAIL
#define TABULON_SUPPORT_EMAIL "support@tabulon.invalid"
#endif

namespace core {

QString supportAddress() { return QStringLiteral(TABULON_SUPPORT_EMAIL); }

QString errorReportText(const QString &description, const QString &location, int statement)
{
    // One CRLF ends the description and two bare CRs come before the request, with the description
    // kept exactly as given.
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + location + u' ' + QStringLiteral("at line ")
        + QString::number(statement) + QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ")
        + supportAddress();
}

void DialogErrorReporter::showErrorReport(const QString &description, const QString &location, int statement)
{
    m_dialogs.messageBox(errorReportText(description, location, statement), platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                         QStringLiteral("Application Error"));
}

} // namespace core
