/*
 * Forwards each FileSystem call, with its arguments and result unchanged, to the file system given
 * at construction. A derived class replaces single overrides and reaches the real file system
 * through target() for the calls it still passes on. Only a reference is held, so the target must
 * outlive the wrapper.
 */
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
    PathInfo pathInfo(const QString &path, Links links) override { return m_target.pathInfo(path, links); }
    void setPermissions(const QString &path, unsigned permissions) override { m_target.setPermissions(path, permissions); }
    void rename(const QString &from, const QString &to) override { m_target.rename(from, to); }
    void remove(const QString &path) override { m_target.remove(path); }
    QString canonicalPath(const QString &path) override { return m_target.canonicalPath(path); }
    QString makeTemporaryFolder(const QString &prefix) override { return m_target.makeTemporaryFolder(prefix); }
    DirectoryListing listDirectory(const QString &folder) override { return m_target.listDirectory(folder); }

protected:
    // For overrides that add to a call rather than replace it: they do their own work and then
    // forward through this.
    FileSystem &target() { return m_target; }

private:
    FileSystem &m_target;
};

} // namespace platform
