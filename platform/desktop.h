#pragma once
// Handing a file, folder or link to the desktop, which opens it with the user's application for
// it. Never a shell command line.

#include <QUrl>

namespace platform {

// False when the desktop has no application for it.
bool openInDesktop(const QUrl &url);

} // namespace platform
