/*
 * Hands URLs to the desktop, asks xdg-mime whether a MIME type has a default application, and
 * keeps a locked list of handed-over files whose removal is registered to run when the Qt
 * application ends.
 */
#include "platform/desktop.h"

#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

namespace platform {

namespace {

struct Leftover
{
    QString folder;
    QStringList files;
};

QMutex leftoversLock;
std::vector<Leftover> leftovers;

} // namespace

void removeLeftovers()
{
    const QMutexLocker lock(&leftoversLock);
    for (const Leftover &l : leftovers) {
        for (const QString &file : l.files)
            realFileSystem().remove(l.folder + u'/' + file);
        realFileSystem().remove(l.folder); // only when nothing else was put there
    }
    leftovers.clear();
}

bool openInDesktop(const QUrl &url) { return QDesktopServices::openUrl(url); }

std::optional<bool> desktopHasApplicationFor(const QString &mimeType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // xdg-mime gets 3 seconds; a query that hangs or crashes is killed and counts as unknown.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void removeAtExit(const QString &folder, const QStringList &files)
{
    const QMutexLocker lock(&leftoversLock);
    // The post routine is registered only while the list is empty; after removeLeftovers empties
    // it, the next call registers it again.
    if (leftovers.empty())
        qAddPostRoutine(&removeLeftovers);
    leftovers.push_back({folder, files});
}

} // namespace platform
