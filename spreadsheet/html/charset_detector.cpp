/*
 * Asks uchardet to guess the encoding of a byte sample and maps its answer through
 * encodingForLabel to a converter name.
 */
#include "spreadsheet/html/charset_detector.h"

#include "spreadsheet/html/encoding_labels.h"

#include <uchardet/uchardet.h>

#include <memory>

namespace spreadsheet {

QByteArray detectCharset(const QByteArray &bytes)
{
    // The detector is freed by uchardet_delete on every return.
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                           uchardet_delete);
    if (!detector)
        return {};
    // A nonzero result means the detector failed, and the empty answer then means unknown.
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(std::min(bytes.size(), kDetectorSample))) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    // The detector's names are labels browsers know ("ISO-8859-1" then reads as windows-1252).
    return name ? encodingForLabel(name) : QByteArray();
}

} // namespace spreadsheet
