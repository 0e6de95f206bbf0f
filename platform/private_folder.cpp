/*
 * Finds or makes a folder that only this user can use, and checks who is at the other end of a
 * local socket. A candidate folder is accepted only after an lstat check of its type, owner and
 * permissions. peerIsThisUser compares the peer's user ID from SO_PEERCRED with this process's
 * own.
 */
#include "platform/private_folder.h"

#include <QDir>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder, not a link, owned by this user, that nobody else may enter, read or write.
bool isOwnClosedFolder(const QByteArray &path)
{
    struct stat info;
    // lstat does not follow links, so a link to a suitable folder fails; the mask 077 covers every
    // group and other permission bit.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && (info.st_mode & 077) == 0;
}

} // namespace

std::optional<QString> privateFolderIn(const QString &parent, const QString &name)
{
    if (parent.isEmpty())
        return std::nullopt;
    const QString folder = parent + u'/' + name;
    const QByteArray bytes = folder.toUtf8();
    // An existing name is accepted here and judged by the check that follows.
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!isOwnClosedFolder(bytes))
        return std::nullopt;
    return folder;
}

std::optional<QString> privateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isOwnClosedFolder(runtime.toUtf8()))
        return runtime;
    return privateFolderIn(QDir::tempPath(), QStringLiteral("tabulon-%1").arg(::getuid()));
}

bool peerIsThisUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace platform
