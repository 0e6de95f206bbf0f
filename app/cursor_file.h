#pragma once
// Pointer pictures from Windows cursor (.cur) and icon (.ico) files. Qt reads the picture but
// not a cursor's hotspot, so the hotspot is read from the file's directory entry here.

#include <QCursor>
#include <QString>

namespace platform {
class FileSystem;
}

namespace app {

// The cursor in `path`; throws platform::RuntimeFailure when the file cannot be read as a
// picture. An .ico file has no hotspot: its centre is used.
QCursor loadCursorFile(const QString &path, platform::FileSystem &fileSystem);

} // namespace app
