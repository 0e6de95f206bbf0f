#pragma once
// The version of this build, as `git describe` told it when the program was built ("0.1.0-g1a2b3c4",
// "v1.2-3-g1a2b3c4-dirty"), or the project's version number outside a Git checkout.

#include <QString>

namespace platform {

QString versionStamp();

} // namespace platform
