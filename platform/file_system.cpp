#include "platform/file_system.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString programFolder() { return QCoreApplication::applicationDirPath(); }

bool PathExists(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::stat(path.toUtf8().constData(), &info) == 0;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // O_PATH opens without asking for read or write access, as an attribute-only open does.
    const int fd = ::open(path.toUtf8().constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

bool IsFolder(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::stat(path.toUtf8().constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
