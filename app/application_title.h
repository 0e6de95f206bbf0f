#pragma once
// The application title that untitled message boxes carry, derived from the product name.

#include <QString>

namespace app {

inline const QString kProductName = QStringLiteral("Tabulon");

// The product name less its last word, and less further trailing words while it is longer than
// 40 characters. A name without a space is its own title.
QString deriveApplicationTitle(const QString &productName);

// Sets the process-wide application title from the product name.
void SetApplicationTitle();

} // namespace app
