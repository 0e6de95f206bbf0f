/*
 * Walks a folder tree breadth first, using a queue of folders still to list, and collects the
 * regular files whose extension matches; a set of canonical paths lets each folder be listed once
 * even when links lead back to it.
 */
#include "batch/folder_expansion.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <deque>

namespace batch {

namespace {

bool matches(const QString &name, const QString &extension)
{
    // The suffix is taken after the last dot, so "a.b.htm" gives "htm"; a name with no dot never
    // matches.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
        return true;
    // Only a three-letter extension takes longer suffixes: "htm" matches "html" or "HTMX", but
    // "ht" does not take "htm".
    return extension.size() == 3 && suffix.size() > 3 && suffix.startsWith(extension, Qt::CaseInsensitive);
}

} // namespace

QStringList expandFolder(const QString &folder, const QString &extension)
{
    QStringList files;
    std::deque<QString> pending{QDir::cleanPath(folder)};
    QSet<QString> walked; // a folder reached twice through links is walked once
    while (!pending.empty()) {
        const QString current = pending.front();
        pending.pop_front();
        // A path that no longer resolves, such as a broken link, gives an empty canonical path and
        // is skipped.
        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (canonical.isEmpty() || walked.contains(canonical))
            continue;
        walked.insert(canonical);
        const QDir dir(current);
        const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                               QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            // Hidden entries are listed by the flags above but then dropped by name here, together
            // with names starting with "~".
            if (name.startsWith(u'~') || name.startsWith(u'.'))
                continue;
            if (entry.isDir())
                pending.push_back(entry.filePath());
            else if (entry.isFile() && matches(name, extension))
                files << entry.filePath();
        }
    }
    return files;
}

} // namespace batch
