#pragma once
// The file-system questions the program asks, answered through POSIX. Paths are UTF-8 text with
// "/" separators.

#include <QString>
#include <QStringList>

namespace platform {

// The folder of the running program, without a trailing separator.
QString programFolder();

// True when the modification date of `path` can be read. Never fails.
bool PathExists(const QString &path);

// True when `path` names an existing file (not a folder) that can be opened. Never fails.
bool FileExists(const QString &path);

// True when `path` names an existing folder. Never fails.
bool IsFolder(const QString &path);

} // namespace platform
