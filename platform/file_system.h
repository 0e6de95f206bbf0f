#pragma once
// The file-system questions the program asks, answered through POSIX. Paths are text with "/"
// separators, carrying any bytes that are not UTF-8 as file_names.h describes.

#include "platform/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// File attributes as a sum of flags, mapped from POSIX: a name beginning with "." is hidden,
// every regular file has the archive flag, a file or folder its owner cannot write is read-only,
// a symbolic link is an alias. Nothing is a system file here.
enum Attribute : int {
    AttributeReadOnly = 1,
    AttributeHidden = 2,
    AttributeSystem = 4,
    AttributeDirectory = 16,
    AttributeArchive = 32,
    AttributeAlias = 1024,
};

// A folder or file as the disk knows it: the same pair means the same object, whatever the path.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator<(const FileIdentity &o) const { return device != o.device ? device < o.device : inode < o.inode; }
    bool operator==(const FileIdentity &o) const = default;
};

struct DirectoryEntry
{
    QByteArray rawName; // the name's bytes as stored
    QString name;       // the name as the program carries it (file_names.h): always the same bytes
    bool nameIsText = true; // false when the bytes are not valid UTF-8 (name holds some bytes)
    bool isFolder = false;  // a folder, or a link to one
    bool isFile = false;    // a regular file, or a link to one
    bool isLink = false;    // a symbolic link
};

// Why a folder could not be listed (completely).
enum class ListingProblem {
    None,
    Denied,  // no right to list it
    Missing, // it is gone, or it is not a folder
    Other,
};

struct DirectoryListing
{
    ListingProblem problem = ListingProblem::None;
    QString problemText; // the system's words for the problem
    std::vector<DirectoryEntry> entries; // in the file manager's order (natural_order.h), "." and ".." left out
};

// A regular file opened for reading.
class InputFile
{
public:
    virtual ~InputFile() = default;
    virtual qint64 size() const = 0;
    // The whole content. Throws Failure (FileUnreadable).
    virtual QByteArray readAll() = 0;
};

// A file being written front to back; bytes written before may be overwritten in place. Every
// member throws Failure (FileUnwritable, DiskFull) naming the cause. The destructor closes the
// file without a word: call close() to learn whether everything reached the disk.
class OutputFile
{
public:
    virtual ~OutputFile() = default;
    virtual void write(const char *data, std::size_t size) = 0;
    virtual void writeAt(std::uint64_t offset, const char *data, std::size_t size) = 0;
    virtual void close() = 0;
};

// What tells that a file changed: its size and modification time.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp &o) const = default;
};

// Whether a look-up follows a final symbolic link to what it points at.
enum class Links { Follow, DoNotFollow };

// What a path names: the one existence question the program asks the disk.
struct PathInfo
{
    // Other: a device, pipe or socket; and, when the final link is not followed, a link.
    enum class Type { Missing, File, Folder, Other };
    Type type = Type::Missing;
    bool isLink = false;      // the path itself is a symbolic link (followed or not)
    bool ownerWritable = false; // its owner's write permission is set
    bool writable = false;    // ownerWritable, and this user may write to it
    unsigned permissions = 0; // the permission bits (0644, ...)
    FileIdentity identity;
    FileStamp stamp;

    bool exists() const { return type != Type::Missing; }
    bool isFile() const { return type == Type::File; }
    bool isFolder() const { return type == Type::Folder; }
};

// The attribute value (a sum of Attribute flags) of `path` as `info` (looked up with links
// followed) describes it; nothing when nothing is there. A link to nothing is an alias.
std::optional<int> attributesOf(const QString &path, const PathInfo &info);

// A file made by createUniqueFile: where it is and the file to write.
struct CreatedFile
{
    QString path;
    std::unique_ptr<OutputFile> file;
};

// Every question the program asks the disk and every file it reads or writes goes through this
// interface, so that tests can make any of them fail (testing/faulty_file_system.h).
class FileSystem
{
public:
    virtual ~FileSystem() = default;
    // Opens the regular file at `path` for reading without waiting on it: a pipe, device or
    // socket, even one put in the file's place after an earlier check, is refused. Throws
    // Failure (FileMissing, NotAFile, FileUnreadable).
    virtual std::unique_ptr<InputFile> openForReading(const QString &path) = 0;
    // Creates the file at `path`, or empties the one there. Throws Failure.
    virtual std::unique_ptr<OutputFile> createFile(const QString &path) = 0;
    // Creates a new file in `folder` with a name no other file has, beginning with `prefix`:
    // never one that exists, never through a link. Throws Failure.
    virtual CreatedFile createUniqueFile(const QString &folder, const QString &prefix) = 0;
    // What `path` names. Never fails: what cannot be looked up is Missing.
    virtual PathInfo pathInfo(const QString &path, Links links = Links::Follow) = 0;
    // Gives the file at `path` the permission bits `permissions`. Throws Failure.
    virtual void setPermissions(const QString &path, unsigned permissions) = 0;
    // Puts `from` in the place of `to`, replacing it. Throws Failure.
    virtual void rename(const QString &from, const QString &to) = 0;
    // Removes the file, or the empty folder, at `path` if it is there. Never fails.
    virtual void remove(const QString &path) = 0;
    // `path` with links, "." and ".." resolved; empty when it does not exist.
    virtual QString canonicalPath(const QString &path) = 0;
    // A new folder of the user's own in the system's temporary folder, its name beginning with
    // `prefix`. Throws Failure.
    virtual QString makeTemporaryFolder(const QString &prefix) = 0;

    virtual DirectoryListing listDirectory(const QString &folder) = 0;
};

FileSystem &realFileSystem();

// The whole content of the regular file at `path`. Throws Failure as openForReading does.
QByteArray readWholeFile(const QString &path, FileSystem &fileSystem = realFileSystem());

// The folder of the running program, without a trailing separator.
QString programFolder();
// The folder of the program's data (samples, pointers, skin): ../share/tabulon beside an
// installed program, else the program's own folder (a build tree).
QString dataFolder();



} // namespace platform
