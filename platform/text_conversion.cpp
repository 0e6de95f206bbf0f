/*
 * Converts through one iconv descriptor into a 16384-byte buffer, appending each filled stretch to
 * the result. When a unit does not decode, a replacement is appended and `unitSize` bytes are
 * skipped, so the loop always moves forward.
 */
#include "platform/text_conversion.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {
// The bytes appended in place of each unit that does not decode.
const QByteArray kReplacement("\xEF\xBF\xBD");
}

QByteArray convertToUtf8(const QByteArray &bytes, const char *fromCode, int unitSize)
{
    iconv_t cd = iconv_open("UTF-8", fromCode);
    if (cd == iconv_t(-1))
        return QByteArray();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    char buffer[16384];
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, qsizetype(sizeof buffer - oLeft));
        if (rc != size_t(-1))
            break;
        // E2BIG only means the buffer filled up; the next pass gives iconv an empty one.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a truncated sequence at the end): replace one unit and go on.
        out.append(kReplacement);
        const size_t skip = std::min<size_t>(size_t(unitSize), inLeft);
        in += skip;
        inLeft -= skip;
        // Resets the descriptor's shift state after a skip, so decoding restarts cleanly at the
        // next unit.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace platform
