#pragma once
// A file system that passes every call to another one. Tests derive from it and override only
// the calls they make fail.

#include "platform/file_system.h"

namespace platform {

class FileSystemWrapper : public FileSystem
{
public:
    explicit FileSystemWrapper(FileSystem &target) : m_target(target) {}

    std::unique_ptr<InputFile> openForReading(const QString &path) override { return m_target.openForReading(path); }
    std::unique_ptr<OutputFile> createFile(const QString &path) override { return m_target.createFile(path); }
    CreatedFile createUniqueFile(const QString &folder, const QString &prefix) override
    {
        return m_target.createUniqueFile(folder, prefix);
    }
    PathStatus pathStatus(const QString &path) override { return m_target.pathStatus(path); }
    void setPermissions(const QString &path, unsigned permissions) override { m_target.setPermissions(path, permissions); }
    void rename(const QString &from, const QString &to) override { m_target.rename(from, to); }
    void remove(const QString &path) override { m_target.remove(path); }
    QString canonicalPath(const QString &path) override { return m_target.canonicalPath(path); }
    std::optional<FileStamp> stamp(const QString &path) override { return m_target.stamp(path); }
    QString makeTemporaryFolder(const QString &prefix) override { return m_target.makeTemporaryFolder(prefix); }
    DirectoryListing listDirectory(const QString &folder) override { return m_target.listDirectory(folder); }
    std::optional<FileIdentity> identity(const QString &path) override { return m_target.identity(path); }
    std::optional<int> attributes(const QString &path) override { return m_target.attributes(path); }
    std::optional<int> fileAttributes(const QString &path) override { return m_target.fileAttributes(path); }
    bool fileExists(const QString &path) override { return m_target.fileExists(path); }
    bool pathExists(const QString &path) override { return m_target.pathExists(path); }
    bool isFolder(const QString &path) override { return m_target.isFolder(path); }

protected:
    FileSystem &target() { return m_target; }

private:
    FileSystem &m_target;
};

} // namespace platform
