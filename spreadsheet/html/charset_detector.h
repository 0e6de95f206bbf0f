#pragma once
// A guess at the character set of a page that declares none and is not UTF-8, as browsers make
// one. The guessing is uchardet's (Debian's libuchardet): on the real pages we measure, with
// their declarations taken as the truth, it named the right set for 15 of 19 pages where ICU's
// detector named 14, and it took a third of the time; it is the one that tells windows-1250 and
// windows-1256 from Latin-1.

#include <QByteArray>

namespace spreadsheet {

// The converter name (as encodingForLabel gives it) that the bytes most likely are in; empty
// when the detector cannot tell. Reads at most the first kDetectorSample bytes.
QByteArray detectCharset(const QByteArray &bytes);

constexpr qsizetype kDetectorSample = 256 * 1024;

} // namespace spreadsheet
