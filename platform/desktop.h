#pragma once
// Handing a file, folder or link to the desktop, which opens it with the user's application for
// it. Never a shell command line.

#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

// False when the desktop could not hand it over.
bool openInDesktop(const QUrl &url);

// Whether the desktop names an application for files of `mimeType` (asked of xdg-mime, with its
// arguments as a list, never through a shell); nothing when the desktop cannot be asked.
std::optional<bool> desktopHasApplicationFor(const QString &mimeType);

// Folders of copies handed to other programs: kept while the program runs (the other program may
// still read them), removed with what was written into them when the program ends.
void removeAtExit(const QString &folder, const QStringList &files);
// Removes them now (what runs when the program ends).
void removeLeftovers();

} // namespace platform
