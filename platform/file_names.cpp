/*
 * Converts between the bytes of file names and the program's text form of them, and renders that
 * form for display. nameFromBytes scans with validSequenceLength, decoding valid UTF-8 runs and
 * storing every other byte as U+DC00 plus the byte. nameBytes reverses this with isHeldByte, so
 * the two round-trip. nameForDisplay and nameAsText share replaceHeldBytes and differ only in what
 * a held byte becomes, and textForDisplay adds control-character escapes on top of nameForDisplay.
 */
#include "platform/file_names.h"

#include <QUrl>

namespace platform {

namespace {

// Bytes below 0x80 always form valid sequences, so held units only span 0xDC80 to 0xDCFF.
constexpr char16_t kHeldBase = 0xDC00;

// The length of the valid UTF-8 sequence that starts at `p` (at most `left` bytes), or 0 when
// none does: no overlong forms, no surrogates, nothing above U+10FFFF.
int validSequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // E0 needs a second byte of A0 or more, ruling out overlong forms; ED stops at 9F, ruling
        // out encoded surrogates.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        // F0 needs 90 or more against overlong forms, and F4 stops at 8F so nothing passes
        // U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is invalid, so its lead byte is held alone and
    // scanning resumes at the next byte.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

QString nameFromBytes(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    qsizetype runStart = 0; // the valid run not yet decoded
    for (qsizetype i = 0; i < size;) {
        const int length = validSequenceLength(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // For "caf\xe9.htm" the scan stops at 0xE9, whose next byte '.' is no continuation: "caf"
        // is decoded, U+DCE9 appended, and runStart moves to the '.'.
        name += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
        name += QChar(char16_t(kHeldBase + p[i]));
        runStart = ++i;
    }
    // No byte was held, so a single decode of the whole array gives the same result.
    if (runStart == 0)
        return QString::fromUtf8(bytes);
    name += QString::fromUtf8(bytes.constData() + runStart, size - runStart);
    return name;
}

bool isHeldByte(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (u < 0xDC80 || u > 0xDCFF)
        return false;
    // A low surrogate after its high half is part of a character, not a held byte.
    return i == 0 || !text[i - 1].isHighSurrogate();
}

bool holdsBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHeldByte(text, i))
            return true;
    }
    return false;
}

QByteArray nameBytes(QStringView name)
{
    if (!holdsBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isHeldByte(name, i))
            continue;
        // A surrogate pair is never split here, because its low half is not a held byte and stays
        // inside the run.
        bytes += name.mid(runStart, i - runStart).toUtf8();
        bytes += char(name[i].unicode() - kHeldBase);
        runStart = i + 1;
    }
    bytes += name.mid(runStart).toUtf8();
    return bytes;
}

namespace {

template <typename Replace>
QString replaceHeldBytes(QStringView text, Replace replace)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHeldByte(text, i))
            out += replace(unsigned(text[i].unicode() - kHeldBase));
        else
            out += text[i];
    }
    return out;
}

} // namespace

QString nameForDisplay(QStringView text)
{
    return replaceHeldBytes(text, [](unsigned byte) { return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0')); });
}

QString nameAsText(QStringView text)
{
    return replaceHeldBytes(text, [](unsigned) { return QString(QChar::ReplacementCharacter); });
}

QString textForDisplay(QStringView text)
{
    const QString named = nameForDisplay(text);
    QString shown;
    shown.reserve(named.size());
    for (const QChar c : named) {
        const char16_t u = c.unicode();
        // Runs on the already escaped name, so a held byte shows as \xe9 and a tab as \x09; the
        // backslashes added are not controls and stay as they are.
        if (u != u'\n' && (u < 0x20 || (u >= 0x7F && u <= 0x9F)))
            shown += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QStringList argumentsAsNames(int argc, const char *const *argv)
{
    QStringList arguments;
    // Index 0, the program's name, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments << nameFromBytes(QByteArray(argv[i]));
    return arguments;
}

QString localFileOfUrl(const QUrl &url)
{
    // A URL that is not a local file gives an empty name; for a local one, the fully encoded path
    // keeps its escapes as ASCII, so percent-decoding yields the raw bytes: %E9 becomes byte 0xE9,
    // held as U+DCE9.
    if (!url.isLocalFile())
        return {};
    // toLocalFile() decodes the escapes as UTF-8 and loses the bytes that are not.
    return nameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace platform
