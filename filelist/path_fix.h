#pragma once
// Collapsing doubled separators in paths that were joined from a folder ending in a separator
// and a name.

#include <QString>

namespace filelist {

enum class PathStyle { Posix, Windows };

// Every pair of separators becomes one, scanning left to right without overlap. Windows keeps a
// network path's leading two backslashes (any run of them becomes exactly two); POSIX has no
// network prefix, so a leading run of "/" becomes one.
QString fixDoubleSeparators(const QString &path, PathStyle style);

// The same in the style of the platform the program runs on.
QString fixDoubleSeparators(const QString &path);

} // namespace filelist
