#pragma once
// The product's name, and the process-wide title that message boxes and input boxes without a
// title of their own carry. The window sets the title from the name once, at start-up.

#include <QString>

namespace platform {

inline const QString kProductName = QStringLiteral("Tabulon");

void setApplicationTitle(const QString &title);
QString applicationTitle();

} // namespace platform
