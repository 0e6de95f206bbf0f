#include "platform/desktop.h"

#include <QDesktopServices>

namespace platform {

bool openInDesktop(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace platform
