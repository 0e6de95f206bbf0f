/*
 * Implements the file-system interface over POSIX, along with the program and data folder look-ups
 * and the attribute mapping. One PosixFileSystem, kept as a function-local static, serves every
 * caller of realFileSystem. Its listDirectory reads the entries itself and orders them with
 * fileManagerOrder, while the other members pass straight to the posix helpers. Paths become bytes
 * through nameBytes before reaching the system, and names read back go through nameFromBytes.
 */
#include "platform/file_system.h"

#include "platform/file_names.h"
#include "platform/natural_order.h"
#include "platform/posix_files.h"

#include <QCoreApplication>
#include <QDir>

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
    // The shared data folder is chosen only when it exists as a folder; otherwise the program
    // folder is used, as in a build tree.
    return realFileSystem().pathInfo(installed).isFolder() ? installed : program;
}

std::optional<int> attributesOf(const QString &path, const PathInfo &info)
{
    // The alias flag is set before the existence check, so a link to nothing still yields a value,
    // 1024, instead of nothing.
    int value = info.isLink ? AttributeAlias : 0;
    if (!info.exists() && !info.isLink)
        return std::nullopt;
    if (info.isFolder())
        value |= AttributeDirectory;
    else if (info.isFile())
        value |= AttributeArchive;
    // Only an existing target can be read-only; a broken link never is.
    if (info.exists() && !info.ownerWritable)
        value |= AttributeReadOnly;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = QStringView(path).mid(slash + 1);
    // A dot name is hidden, but the "." and ".." entries themselves are not.
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        value |= AttributeHidden;
    return value;
}

namespace {

void setProblem(DirectoryListing &listing, int error)
{
    // EACCES maps to Denied, ENOENT and ENOTDIR to Missing, and any other errno to Other.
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
        DIR *dir = ::opendir(nameBytes(folder).constData());
        if (!dir) {
            setProblem(listing, errno);
            return listing;
        }
        const int dirFd = ::dirfd(dir);
        // readdir returns null both at the end and on error, so errno is cleared first and after
        // each entry; a nonzero errno after the loop marks the listing incomplete, and the entries
        // read so far are still returned.
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray raw(entry->d_name);
            if (raw == "." || raw == "..")
                continue;
            DirectoryEntry e;
            e.rawName = raw;
            e.name = nameFromBytes(raw);
            e.nameIsText = !holdsBytes(e.name);
            e.isLink = entry->d_type == DT_LNK;
            // The listing tells most kinds itself; links and unknown kinds are looked up.
            if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
                e.isFolder = entry->d_type == DT_DIR;
                e.isFile = entry->d_type == DT_REG;
            } else {
                struct stat info;
                // fstatat with no flags follows a link, so a link to a folder counts as a folder;
                // if the look-up fails, as for a broken link, both flags stay false.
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
        // Names and raw bytes go in as parallel vectors, and each index returned moves one entry
        // into the sorted list.
        for (const std::size_t i : fileManagerOrder(names, bytes))
            sorted.push_back(std::move(listing.entries[i]));
        listing.entries = std::move(sorted);
        return listing;
    }

    std::unique_ptr<InputFile> openForReading(const QString &path) override { return posix::openForReading(path); }
    std::unique_ptr<OutputFile> createFile(const QString &path) override { return posix::createFile(path); }
    CreatedFile createUniqueFile(const QString &folder, const QString &prefix) override
    {
        return posix::createUniqueFile(folder, prefix);
    }
    PathInfo pathInfo(const QString &path, Links links) override { return posix::pathInfo(path, links); }
    void setPermissions(const QString &path, unsigned permissions) override { posix::setPermissions(path, permissions); }
    void rename(const QString &from, const QString &to) override { posix::rename(from, to); }
    void remove(const QString &path) override { posix::remove(path); }
    QString canonicalPath(const QString &path) override { return posix::canonicalPath(path); }
    QString makeTemporaryFolder(const QString &prefix) override { return posix::makeTemporaryFolder(prefix); }
};

} // namespace

FileSystem &realFileSystem()
{
    // Built on first use and shared by every caller for the rest of the run.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

// The opened file is only a temporary, released at the end of this statement once its content has
// been read.
QByteArray readWholeFile(const QString &path, FileSystem &fileSystem) { return fileSystem.openForReading(path)->readAll(); }

} // namespace platform
