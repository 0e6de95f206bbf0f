#include "batch/console_messages.h"

#include "platform/file_names.h"

#include <QRegularExpression>

namespace batch {

QString oneLine(const QString &raw)
{
    // Line breaks become one space each run of them; the rest is shown escaped.
    QString line;
    line.reserve(raw.size());
    for (const QChar c : raw) {
        if (c == u'\r' || c == u'\n') {
            if (!line.isEmpty() && !line.endsWith(u' '))
                line += u' ';
            continue;
        }
        line += c;
    }
    return platform::textForDisplay(line).trimmed();
}

QString fileFailureReason(const QString &description, const QString &path)
{
    // The spreadsheet names the member that failed before a colon: "Open method of Workbooks
    // class failed: ", "Unable to get the UsedRange property of the Chart class: ".
    static const QRegularExpression member(
        QStringLiteral("^(?:[A-Za-z]+ method of [A-Za-z]+ class failed|Unable to [^:]* class): "));
    // The member is found in the text with a file name's odd bytes shown as U+FFFD, one unit for
    // one: the regular expression refuses to look at text holding a lone surrogate at all.
    const QRegularExpressionMatch found = member.match(platform::nameAsText(description));
    QString reason = description;
    if (found.hasMatch())
        reason.remove(0, found.capturedLength());
    const QString quoted = u'"' + path + QStringLiteral("\" ");
    if (!path.isEmpty() && reason.startsWith(quoted))
        reason.remove(0, quoted.size());
    return reason;
}

QString errorLine(const QString &path, const QString &reason)
{
    return path.isEmpty() ? QStringLiteral("%1: %2").arg(kProgramName, oneLine(reason))
                          : QStringLiteral("%1: %2: %3").arg(kProgramName, oneLine(path), oneLine(reason));
}

QString warningLine(const QString &path, const QString &text)
{
    return path.isEmpty() ? QStringLiteral("%1: warning: %2").arg(kProgramName, oneLine(text))
                          : QStringLiteral("%1: warning: %2: %3").arg(kProgramName, oneLine(path), oneLine(text));
}

QString summaryLine(long imported, long total, const QString &output)
{
    QString line = QStringLiteral("Imported %1 of %2 %3 into %4")
                       .arg(imported)
                       .arg(total)
                       .arg(total == 1 ? QStringLiteral("file") : QStringLiteral("files"), oneLine(output));
    if (imported < total)
        line += QStringLiteral(" (%1 failed)").arg(total - imported);
    return line;
}

} // namespace batch
