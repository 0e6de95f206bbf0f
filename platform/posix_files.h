#pragma once
// Reading and writing file contents through POSIX, for the real file system.

#include "platform/file_system.h"

namespace platform::posix {

std::unique_ptr<InputFile> openForReading(const QString &path);
std::unique_ptr<OutputFile> createFile(const QString &path);
CreatedFile createUniqueFile(const QString &folder, const QString &prefix);
PathInfo pathInfo(const QString &path, Links links);
void setPermissions(const QString &path, unsigned permissions);
void rename(const QString &from, const QString &to);
void remove(const QString &path);
QString canonicalPath(const QString &path);
QString makeTemporaryFolder(const QString &prefix);

} // namespace platform::posix
