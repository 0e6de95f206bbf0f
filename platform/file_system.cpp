#include "platform/file_system.h"

#include "platform/natural_order.h"
#include "platform/posix_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString programFolder() { return QCoreApplication::applicationDirPath(); }

QString dataFolder()
{
    const QString program = programFolder();
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/tabulon"));
    return realFileSystem().isFolder(installed) ? installed : program;
}

bool PathExists(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::stat(path.toUtf8().constData(), &info) == 0;
}

bool FileExists(const QString &path)
{
    // Opening without read or write access, as an attribute-only open does, succeeds exactly
    // when the path can be looked up: a stat answers the same, in one call.
    struct stat info;
    return !path.isEmpty() && ::stat(path.toUtf8().constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const QString &path)
{
    struct stat info;
    return !path.isEmpty() && ::stat(path.toUtf8().constData(), &info) == 0 && S_ISDIR(info.st_mode);
}


namespace {

// The name as text, and whether the bytes were valid UTF-8 at all.
QString decodeName(QStringDecoder &decoder, const QByteArray &bytes, bool &valid)
{
    decoder.resetState();
    QString name = decoder(bytes);
    valid = !decoder.hasError();
    return name;
}

void setProblem(DirectoryListing &listing, int error)
{
    listing.problem = error == EACCES                       ? ListingProblem::Denied
                      : error == ENOENT || error == ENOTDIR ? ListingProblem::Missing
                                                            : ListingProblem::Other;
    listing.problemText = QString::fromLocal8Bit(std::strerror(error));
}

class PosixFileSystem final : public FileSystem
{
public:
    DirectoryListing listDirectory(const QString &folder) override
    {
        DirectoryListing listing;
        DIR *dir = ::opendir(folder.toUtf8().constData());
        if (!dir) {
            setProblem(listing, errno);
            return listing;
        }
        const int dirFd = ::dirfd(dir);
        QStringDecoder decoder(QStringDecoder::Utf8);
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray raw(entry->d_name);
            if (raw == "." || raw == "..")
                continue;
            DirectoryEntry e;
            e.rawName = raw;
            e.name = decodeName(decoder, raw, e.nameIsText);
            e.isLink = entry->d_type == DT_LNK;
            // The listing tells most kinds itself; links and unknown kinds are looked up.
            if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
                e.isFolder = entry->d_type == DT_DIR;
                e.isFile = entry->d_type == DT_REG;
            } else {
                struct stat info;
                if (::fstatat(dirFd, entry->d_name, &info, 0) == 0) {
                    e.isFolder = S_ISDIR(info.st_mode);
                    e.isFile = S_ISREG(info.st_mode);
                }
            }
            listing.entries.push_back(std::move(e));
            errno = 0;
        }
        if (errno != 0)
            setProblem(listing, errno);
        ::closedir(dir);
        std::vector<QString> names;
        std::vector<QByteArray> bytes;
        names.reserve(listing.entries.size());
        bytes.reserve(listing.entries.size());
        for (const DirectoryEntry &e : listing.entries) {
            names.push_back(e.name);
            bytes.push_back(e.rawName);
        }
        std::vector<DirectoryEntry> sorted;
        sorted.reserve(listing.entries.size());
        for (const std::size_t i : fileManagerOrder(names, bytes))
            sorted.push_back(std::move(listing.entries[i]));
        listing.entries = std::move(sorted);
        return listing;
    }

    std::optional<FileIdentity> identity(const QString &path) override
    {
        struct stat info;
        if (::stat(path.toUtf8().constData(), &info) != 0)
            return std::nullopt;
        return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
    }

    std::optional<int> attributes(const QString &path) override { return attributesOf(path, Target::AnyKind); }

    std::optional<int> fileAttributes(const QString &path) override { return attributesOf(path, Target::ExistingFile); }

    enum class Target { AnyKind, ExistingFile };

    static std::optional<int> attributesOf(const QString &path, Target target)
    {
        if (path.isEmpty())
            return std::nullopt;
        const QByteArray bytes = path.toUtf8();
        struct stat link;
        if (::lstat(bytes.constData(), &link) != 0)
            return std::nullopt;
        struct stat info = link;
        int value = 0;
        if (S_ISLNK(link.st_mode)) {
            value |= AttributeAlias;
            if (::stat(bytes.constData(), &info) != 0) {
                if (target == Target::ExistingFile)
                    return std::nullopt; // a link to nothing
                info = link;
            }
        }
        if (target == Target::ExistingFile && S_ISDIR(info.st_mode))
            return std::nullopt;
        if (S_ISDIR(info.st_mode))
            value |= AttributeDirectory;
        else if (S_ISREG(info.st_mode))
            value |= AttributeArchive;
        if ((info.st_mode & S_IWUSR) == 0)
            value |= AttributeReadOnly;
        const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
        if (name.startsWith('.') && name != "." && name != "..")
            value |= AttributeHidden;
        return value;
    }

    bool fileExists(const QString &path) override { return FileExists(path); }
    bool pathExists(const QString &path) override { return PathExists(path); }
    bool isFolder(const QString &path) override { return IsFolder(path); }

    std::unique_ptr<InputFile> openForReading(const QString &path) override { return posix::openForReading(path); }
    std::unique_ptr<OutputFile> createFile(const QString &path) override { return posix::createFile(path); }
    CreatedFile createUniqueFile(const QString &folder, const QString &prefix) override
    {
        return posix::createUniqueFile(folder, prefix);
    }
    PathStatus pathStatus(const QString &path) override { return posix::pathStatus(path); }
    void setPermissions(const QString &path, unsigned permissions) override { posix::setPermissions(path, permissions); }
    void rename(const QString &from, const QString &to) override { posix::rename(from, to); }
    void remove(const QString &path) override { posix::remove(path); }
    QString canonicalPath(const QString &path) override { return posix::canonicalPath(path); }
    std::optional<FileStamp> stamp(const QString &path) override { return posix::stamp(path); }
    QString makeTemporaryFolder(const QString &prefix) override { return posix::makeTemporaryFolder(prefix); }
};

} // namespace

FileSystem &realFileSystem()
{
    static PosixFileSystem fileSystem;
    return fileSystem;
}

QByteArray readWholeFile(const QString &path, FileSystem &fileSystem) { return fileSystem.openForReading(path)->readAll(); }

} // namespace platform
