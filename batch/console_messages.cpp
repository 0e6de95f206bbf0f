#include "batch/console_messages.h"

#include "platform/file_names.h"

#include <QRegularExpression>

namespace batch {

QString oneLine(const QString &raw)
{
    // A file name's bytes that are not UTF-8 are written as \xNN too.
    const QString text = platform::nameForDisplay(raw);
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            if (!line.isEmpty() && !line.endsWith(u' '))
                line += u' ';
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            line += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else
            line += text[i];
    }
    return line.trimmed();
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
