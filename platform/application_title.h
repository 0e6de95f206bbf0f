#pragma once
// The process-wide title that message boxes and input boxes without a title of their own carry.

#include <QString>

namespace platform {

void setApplicationTitle(const QString &title);
QString applicationTitle();

} // namespace platform
