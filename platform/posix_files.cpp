/*
 * Implements the file operations on POSIX system calls. Each failed call's errno becomes a Failure
 * whose kind says whether the file was missing, unreadable, unwritable, not a regular file or on a
 * full disk, with the strerror text as its reason. Opened files come back as PosixInputFile, which
 * reads a regular file whole in one pass, or as PosixOutputFile, which batches small writes into
 * 64 KB system calls. Both own their descriptor and close it when destroyed. An output file must
 * be closed through close() for a failure at closing to be reported.
 */
#include "platform/posix_files.h"

#include "platform/file_names.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FailureKind writeFailureKind(int error)
{
    // Out of space, out of quota and over the file size limit all count as a full disk; every
    // other write error counts as an unwritable file.
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? FailureKind::DiskFull : FailureKind::FileUnwritable;
}

[[noreturn]] void writeFailed(int error)
{
    throw Failure(writeFailureKind(error), QStringLiteral("the file could not be written: %1").arg(reason(error)));
}

class PosixInputFile final : public InputFile
{
public:
    PosixInputFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    ~PosixInputFile() override { ::close(m_fd); }

    qint64 size() const override { return m_size; }

    // Reads up to the size taken at opening, from the current position, and retries on EINTR; a
    // file that grew meanwhile yields only its first m_size bytes.
    QByteArray readAll() override
    {
        QByteArray bytes;
        bytes.resize(m_size);
        qint64 done = 0;
        while (done < m_size) {
            const ssize_t n = ::read(m_fd, bytes.data() + done, size_t(m_size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw Failure(FailureKind::FileUnreadable, reason(errno));
            if (n == 0)
                break; // the file shrank while it was read: what is there is what there is
            done += n;
        }
        // Drops the unfilled tail left when end of file came early.
        bytes.truncate(done);
        return bytes;
    }

private:
    int m_fd;
    qint64 m_size;
};

// Collects small writes into one system call per 64 KB, as a stdio stream would.
class PosixOutputFile final : public OutputFile
{
public:
    explicit PosixOutputFile(int fd) : m_fd(fd) { m_buffer.reserve(kBufferSize); }
    ~PosixOutputFile() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void write(const char *data, std::size_t size) override
    {
        // Buffers first, then makes the system call: with 60 KB buffered, a 10 KB write flushes
        // the 60 KB and buffers the 10 KB. A write of 64 KB or more goes straight to the file
        // after the flush, which keeps the bytes in order.
        if (m_buffer.size() + size > kBufferSize)
            flush();
        if (size >= kBufferSize)
            append(data, size);
        else
            m_buffer.append(data, size);
    }

    void writeAt(std::uint64_t offset, const char *data, std::size_t size) override
    {
        // Buffered bytes go out first so that they land before this write; pwrite leaves the
        // descriptor's offset where append continues.
        flush();
        writeAll(data, size, [&](const char *d, std::size_t n) {
            const ssize_t written = ::pwrite(m_fd, d, n, off_t(offset));
            // A short write moves the target offset on by what was written, so the retry continues
            // at the right place.
            offset += written > 0 ? std::uint64_t(written) : 0;
            return written;
        });
    }

    void close() override
    {
        flush();
        const int fd = m_fd;
        // The descriptor is given up before closing, so the destructor does not close it a second
        // time even when a failure is thrown here.
        m_fd = -1;
        if (::close(fd) != 0)
            writeFailed(errno);
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 16;

    void flush()
    {
        if (m_buffer.empty())
            return;
        append(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    void append(const char *data, std::size_t size)
    {
        writeAll(data, size, [&](const char *d, std::size_t n) { return ::write(m_fd, d, n); });
    }

    // Calls `writeSome` until every byte is written; a short write goes on where it stopped.
    template <typename WriteSome>
    static void writeAll(const char *data, std::size_t size, WriteSome writeSome)
    {
        while (size > 0) {
            const ssize_t n = writeSome(data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                writeFailed(errno);
            data += n;
            // A negative n other than EINTR never reaches here, since writeFailed throws.
            size -= size_t(n);
        }
    }

    int m_fd;
    std::string m_buffer;
};

} // namespace

std::unique_ptr<InputFile> openForReading(const QString &path)
{
    // Non-blocking, so that a pipe opened here is not waited on before its type is seen.
    const int fd = ::open(nameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw Failure(FailureKind::FileMissing, QStringLiteral("the file does not exist"));
        if (error == EISDIR)
            throw Failure(FailureKind::NotAFile, QStringLiteral("it is a folder, not a file"));
        throw Failure(FailureKind::FileUnreadable, reason(error));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw Failure(FailureKind::FileUnreadable, reason(error));
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw Failure(FailureKind::NotAFile, QStringLiteral("it is a folder, not a file"));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Failure(FailureKind::NotAFile, QStringLiteral("it is not a regular file but a device, a pipe or a socket"));
    }
    // Reads from a regular file never wait; the flag is dropped all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<PosixInputFile>(fd, qint64(info.st_size));
}

std::unique_ptr<OutputFile> createFile(const QString &path)
{
    // Truncates an existing file; the 0666 mode is narrowed by the process umask.
    const int fd = ::open(nameBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        throw Failure(error == ENOENT ? FailureKind::FileMissing : writeFailureKind(error),
                      QStringLiteral("the file cannot be created: %1").arg(reason(error)));
    }
    return std::make_unique<PosixOutputFile>(fd);
}

CreatedFile createUniqueFile(const QString &folder, const QString &prefix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Tries up to 100 random names, each the prefix plus eight characters from the 62 letters and
    // digits. O_EXCL makes the open fail with EEXIST when the name is taken, which leads to
    // another try, and O_NOFOLLOW refuses a link at that name. Any other error throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = nameBytes(prefix);
        for (int i = 0; i < 8; ++i)
            name += letters[arc4random_uniform(sizeof letters - 1)];
        const QString path = folder + u'/' + nameFromBytes(name);
        const int fd = ::open(nameBytes(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
            return {path, std::make_unique<PosixOutputFile>(fd)};
        const int error = errno;
        if (error != EEXIST)
            throw Failure(error == ENOENT ? FailureKind::FileMissing : writeFailureKind(error),
                          QStringLiteral("the file cannot be created: %1").arg(reason(error)));
    }
    throw Failure(FailureKind::FileUnwritable, QStringLiteral("the file cannot be created: no free name"));
}

PathInfo pathInfo(const QString &path, Links links)
{
    // An empty path, or one lstat cannot read, gives the default PathInfo.
    PathInfo result;
    if (path.isEmpty())
        return result;
    const QByteArray bytes = nameBytes(path);
    struct stat info;
    if (::lstat(bytes.constData(), &info) != 0)
        return result;
    result.isLink = S_ISLNK(info.st_mode);
    // lstat tells whether the path itself is a link; with Links::Follow, stat then replaces info
    // with what the link points to.
    if (result.isLink && links == Links::Follow && ::stat(bytes.constData(), &info) != 0)
        return result; // a link to nothing: Missing, but known to be a link
    result.type = S_ISREG(info.st_mode)   ? PathInfo::Type::File
                  : S_ISDIR(info.st_mode) ? PathInfo::Type::Folder
                                          : PathInfo::Type::Other;
    // Read-only as the user set it, even for a user the system lets write anyway.
    result.ownerWritable = (info.st_mode & S_IWUSR) != 0;
    result.writable = result.ownerWritable && ::access(bytes.constData(), W_OK) == 0;
    result.identity = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
    result.permissions = unsigned(info.st_mode & 07777);
    // The modification time is kept as nanoseconds since the epoch: 5 s and 250 ns give
    // 5000000250.
    result.stamp = {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    return result;
}

void setPermissions(const QString &path, unsigned permissions)
{
    if (::chmod(nameBytes(path).constData(), mode_t(permissions)) != 0)
        throw Failure(FailureKind::FileUnwritable, reason(errno));
}

void rename(const QString &from, const QString &to)
{
    if (::rename(nameBytes(from).constData(), nameBytes(to).constData()) != 0) {
        const int error = errno;
        throw Failure(writeFailureKind(error), reason(error));
    }
}

void remove(const QString &path)
{
    const QByteArray local = nameBytes(path);
    // A folder is removed with rmdir when unlink reports EISDIR; no failure is thrown either way.
    if (::unlink(local.constData()) != 0 && errno == EISDIR)
        ::rmdir(local.constData());
}

QString canonicalPath(const QString &path)
{
    char resolved[PATH_MAX];
    // realpath resolves links, "." and ".."; an empty path, or one that cannot be resolved, gives
    // an empty string.
    if (path.isEmpty() || !::realpath(nameBytes(path).constData(), resolved))
        return {};
    return nameFromBytes(QByteArray(resolved));
}

QString makeTemporaryFolder(const QString &prefix)
{
    const char *tmp = std::getenv("TMPDIR");
    // Uses TMPDIR, or /tmp when it is unset or empty; mkdtemp replaces the six X's in place, so
    // pattern becomes the new folder's path.
    QByteArray pattern = QByteArray(tmp && *tmp ? tmp : "/tmp") + '/' + nameBytes(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) // made with mode 0700: the user's alone
        throw Failure(FailureKind::FileUnwritable, reason(errno));
    return nameFromBytes(pattern);
}

} // namespace platform::posix
