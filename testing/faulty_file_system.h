#pragma once
// The real file system with chosen calls made to fail: listings and identity look-ups of given
// folders, creating, writing past a number of bytes (as a full disk or a failing device does),
// and renaming.

#include "platform/file_system_wrapper.h"

#include <map>
#include <optional>
#include <set>

namespace testing_fakes {

class FaultyFileSystem : public platform::FileSystemWrapper
{
public:
    FaultyFileSystem() : FileSystemWrapper(platform::realFileSystem()) {}

    platform::DirectoryListing listDirectory(const QString &folder) override
    {
        ++listings;
        if (auto it = listingErrors.find(folder); it != listingErrors.end()) {
            platform::DirectoryListing failed;
            failed.problem = it->second;
            failed.problemText = QStringLiteral("injected");
            return failed;
        }
        return target().listDirectory(folder);
    }
    // A path of `vanishing` is there for the first look-up and gone for every later one, as a
    // folder removed while the walk runs.
    platform::PathInfo pathInfo(const QString &path, platform::Links links) override
    {
        if (vanishing.count(path) && lookedUp[path]++ > 0)
            return {};
        return target().pathInfo(path, links);
    }
    std::unique_ptr<platform::OutputFile> createFile(const QString &path) override
    {
        ++created;
        if (createFailure)
            throw platform::Failure(*createFailure, QStringLiteral("the file cannot be created: injected"));
        return std::make_unique<FailingOutput>(*this, target().createFile(path));
    }
    platform::CreatedFile createUniqueFile(const QString &folder, const QString &prefix) override
    {
        ++created;
        if (createFailure)
            throw platform::Failure(*createFailure, QStringLiteral("the file cannot be created: injected"));
        platform::CreatedFile made = target().createUniqueFile(folder, prefix);
        made.file = std::make_unique<FailingOutput>(*this, std::move(made.file));
        return made;
    }
    void rename(const QString &from, const QString &to) override
    {
        if (renameFailure)
            throw platform::Failure(platform::FailureKind::FileUnwritable, *renameFailure);
        target().rename(from, to);
    }

    std::map<QString, platform::ListingProblem> listingErrors; // folder path (as listed) -> problem
    std::set<QString> vanishing;
    std::map<QString, int> lookedUp;
    int listings = 0;
    int created = 0;
    std::optional<platform::FailureKind> createFailure;
    // Writes fail once this many bytes have been written in all, with this kind and text.
    std::optional<qint64> writesFailAfter;
    platform::FailureKind writeFailure = platform::FailureKind::DiskFull;
    QString writeFailureText = QStringLiteral("the file could not be written: No space left on device");
    std::optional<QString> renameFailure;

private:
    class FailingOutput final : public platform::OutputFile
    {
    public:
        FailingOutput(FaultyFileSystem &owner, std::unique_ptr<platform::OutputFile> file)
            : m_owner(owner), m_file(std::move(file))
        {
        }
        void write(const char *data, std::size_t size) override
        {
            count(size);
            m_file->write(data, size);
        }
        void writeAt(std::uint64_t offset, const char *data, std::size_t size) override
        {
            count(0);
            m_file->writeAt(offset, data, size);
        }
        void close() override { m_file->close(); }

    private:
        void count(std::size_t size)
        {
            m_written += qint64(size);
            if (m_owner.writesFailAfter && m_written > *m_owner.writesFailAfter)
                throw platform::Failure(m_owner.writeFailure, m_owner.writeFailureText);
        }
        FaultyFileSystem &m_owner;
        std::unique_ptr<platform::OutputFile> m_file;
        qint64 m_written = 0;
    };
};

} // namespace testing_fakes
