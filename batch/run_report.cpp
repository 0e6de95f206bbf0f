/*
 * Holds one entry per input file in list order and a current position set by fileStarted; sheet,
 * failure and warning calls attach to the entry at that position, and toJson turns the entries
 * into a status each plus totals. Calls made before the first fileStarted, or with a position
 * outside the list, are dropped, because current() then finds no entry.
 */
#include "batch/run_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace batch {

RunReport::RunReport(const QStringList &files)
{
    // Every file begins as not started and with no reason, which toJson reports as skipped.
    m_files.reserve(size_t(files.size()));
    for (const QString &path : files)
        m_files.push_back(File{path, false, QString(), {}, {}});
}

RunReport::File *RunReport::current()
{
    // Positions are 1-based: the initial 0, or 4 for a list of 3 files, finds no entry.
    if (m_position < 1 || m_position > long(m_files.size()))
        return nullptr;
    return &m_files[size_t(m_position - 1)];
}

void RunReport::fileStarted(long position)
{
    m_position = position;
    if (File *file = current())
        file->started = true;
}

void RunReport::sheetPlaced(const QString &sheet, long rows, long columns)
{
    if (File *file = current())
        file->sheets.push_back(Sheet{sheet, rows, columns});
}

void RunReport::fileFailed(const QString &reason)
{
    File *file = current();
    if (!file)
        return;
    // Only the first failure becomes the reason; later ones become warnings, so a file that failed
    // twice keeps its first reason and gains one warning.
    if (file->reason.isEmpty())
        file->reason = reason;
    else
        file->warnings << reason;
}

void RunReport::fileWarning(const QString &text)
{
    if (File *file = current())
        file->warnings << text;
}

long RunReport::failedFiles() const
{
    // Counts entries that have a reason; a reason can only be set through current(), so only for a
    // file that fileStarted reached.
    return long(std::count_if(m_files.begin(), m_files.end(), [](const File &file) { return !file.reason.isEmpty(); }));
}

QByteArray RunReport::toJson() const
{
    QJsonArray files;
    long imported = 0, failed = 0, skipped = 0, sheets = 0;
    for (const File &file : m_files) {
        // Not started gives "skipped", then an empty reason gives "imported", and anything else
        // gives "failed"; each entry gets exactly one status, so the imported, failed and skipped
        // totals add up to the file count.
        const QString status = !file.started            ? QStringLiteral("skipped")
                               : file.reason.isEmpty() ? QStringLiteral("imported")
                                                       : QStringLiteral("failed");
        (status == QLatin1String("imported") ? imported : status == QLatin1String("failed") ? failed : skipped)++;
        QJsonArray placed;
        for (const Sheet &sheet : file.sheets) {
            // Rows and columns are stored as doubles because JSON numbers are held as double in
            // Qt's JSON classes.
            placed.append(QJsonObject{{QStringLiteral("sheet"), sheet.name},
                                      {QStringLiteral("rows"), double(sheet.rows)},
                                      {QStringLiteral("columns"), double(sheet.columns)}});
            ++sheets;
        }
        QJsonObject entry{{QStringLiteral("path"), file.path},
                          {QStringLiteral("status"), status},
                          {QStringLiteral("sheets"), placed},
                          {QStringLiteral("warnings"), QJsonArray::fromStringList(file.warnings)}};
        // The "reason" key is written only for failed files.
        if (!file.reason.isEmpty())
            entry.insert(QStringLiteral("reason"), file.reason);
        files.append(entry);
    }
    const QJsonObject totals{{QStringLiteral("files"), double(m_files.size())},
                             {QStringLiteral("imported"), double(imported)},
                             {QStringLiteral("failed"), double(failed)},
                             {QStringLiteral("skipped"), double(skipped)},
                             {QStringLiteral("sheets"), double(sheets)}};
    // "saved" and "output" are what setSaved last set, or false and empty if it was never called.
    const QJsonObject report{{QStringLiteral("output"), m_output},
                             {QStringLiteral("saved"), m_saved},
                             {QStringLiteral("files"), files},
                             {QStringLiteral("warnings"), QJsonArray::fromStringList(m_warnings)},
                             {QStringLiteral("totals"), totals}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

} // namespace batch
