#pragma once
// Converting text from a named character set to UTF-8, through the C library's iconv.

#include <QByteArray>

namespace platform {

// `bytes` in the character set `fromCode` (an iconv name such as "WINDOWS-1252" or "UTF-16LE")
// as UTF-8. A sequence that does not decode becomes U+FFFD, skipping `unitSize` bytes, and the
// conversion goes on. A null array when iconv does not know the character set.
QByteArray convertToUtf8(const QByteArray &bytes, const char *fromCode, int unitSize);

} // namespace platform
