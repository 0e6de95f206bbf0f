#include "spreadsheet/html/text_decoding.h"

#include "platform/text_conversion.h"
#include "spreadsheet/html/charset_detector.h"
#include "spreadsheet/html/encoding_labels.h"
#include "spreadsheet/html/nesting_limit.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#include <cstring>

namespace spreadsheet {

namespace {

// Qt's check: strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(const QByteArray &bytes) { return QByteArrayView(bytes).isValidUtf8(); }

// Whether bytes that are not valid UTF-8 still are UTF-8 with a stray byte or two (a page cut
// and pasted together, a byte lost in transit): their characters past ASCII are nearly all
// well-formed sequences. A page in a one-byte set has next to none.
bool isMostlyUtf8(const QByteArray &bytes)
{
    qsizetype wellFormed = 0;
    qsizetype stray = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = *p >= 0xF0 && *p <= 0xF4 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC2 && *p <= 0xDF ? 2 : 0;
        int k = 1;
        while (length > 0 && k < length && p + k < end && (p[k] & 0xC0) == 0x80)
            ++k;
        if (length > 0 && k == length) {
            ++wellFormed;
            p += length;
        } else {
            ++stray;
            p += k;
        }
    }
    return wellFormed >= 4 * stray;
}

qsizetype bytesPastAscii(const QByteArray &bytes)
{
    return std::count_if(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

} // namespace


QByteArray declaredCharset(const QByteArray &bytes)
{
    thread_local const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(1024));
    const auto match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

namespace {

// A charset declared by a <meta> in the head past the first 1024 bytes: comments and the text of
// scripts and styles skipped, the search ending where the body begins.
QByteArray lateDeclaredCharset(const QByteArray &bytes)
{
    thread_local const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const auto startsWithTag = [&](qsizetype at, const char *name) {
        const auto length = qsizetype(std::strlen(name));
        if (at + 1 + length > bytes.size() || qstrnicmp(bytes.constData() + at + 1, name, size_t(length)) != 0)
            return false;
        const char next = at + 1 + length < bytes.size() ? bytes[at + 1 + length] : '>';
        return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '\f';
    };
    qsizetype at = 0;
    while ((at = bytes.indexOf('<', at)) >= 0) {
        if (QByteArrayView(bytes).sliced(at).startsWith("<!--")) {
            const qsizetype end = bytes.indexOf("-->", at + 4);
            if (end < 0)
                return {};
            at = end + 3;
            continue;
        }
        if (startsWithTag(at, "body"))
            return {};
        for (const char *rawText : {"script", "style"}) {
            if (startsWithTag(at, rawText)) {
                at = rawTextEnd(bytes, at + 1, rawText); // the scan goes on at its end tag
                break;
            }
        }
        if (at < bytes.size() && startsWithTag(at, "meta")) {
            const qsizetype end = bytes.indexOf('>', at);
            const auto match = charset.match(QString::fromLatin1(bytes.mid(at, end < 0 ? -1 : end - at)));
            if (match.hasMatch())
                return match.captured(1).toLatin1().toLower();
        }
        ++at;
    }
    return {};
}

// `bytes` decoded as `encoding` (a name encodingForLabel gives); a byte that does not decode
// becomes U+FFFD. Qt's ICU converters know nearly every set; the C library's iconv the rest.
QByteArray decodeAs(const QByteArray &bytes, const QByteArray &encoding)
{
    if (encoding == "utf-8" && isValidUtf8(bytes))
        return bytes;
    if (encoding == "x-user-defined") { // bytes past ASCII stand for a private-use block
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            text[i] = QChar(b < 0x80 ? char16_t(b) : char16_t(0xF780 + b - 0x80));
        }
        return text.toUtf8();
    }
    QStringDecoder decoder(encoding.constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        // ICU's converters write a byte they cannot decode as the control character SUB; a
        // browser writes U+FFFD, which is also text a cell may hold.
        if (!bytes.contains('\x1A'))
            text.replace(QChar(0x1A), QChar::ReplacementCharacter);
        return text.toUtf8();
    }
    const QByteArray converted = platform::convertToUtf8(bytes, encoding.constData(), 1);
    return converted.isNull() ? decodeAs(bytes, "windows-1252") : converted;
}

// The set of a page that declares none: UTF-8 when it reads as UTF-8 (with a stray byte or two
// at the most), else what the detector makes of it; windows-1252 when there is too little to go
// on, as browsers fall back to it.
QByteArray guessedEncoding(const QByteArray &bytes)
{
    if (isValidUtf8(bytes) || isMostlyUtf8(bytes))
        return "utf-8";
    if (bytesPastAscii(bytes) < kMinBytesToDetect)
        return "windows-1252";
    const QByteArray detected = detectCharset(bytes);
    return detected.isEmpty() ? QByteArray("windows-1252") : detected;
}

} // namespace

QByteArray decodeHtmlToUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeAs(bytes.mid(3), "utf-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QString(QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless).decode(QByteArrayView(bytes).sliced(2))).toUtf8();
    if (bytes.startsWith("\xFE\xFF"))
        return QString(QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless).decode(QByteArrayView(bytes).sliced(2))).toUtf8();

    QByteArray encoding = encodingForLabel(declaredCharset(bytes));
    if (encoding.isEmpty()) {
        // Only a guess: as a browser does, a declaration the parser meets later in the head
        // decodes the page again, once.
        encoding = encodingForLabel(lateDeclaredCharset(bytes));
        if (encoding.isEmpty())
            encoding = guessedEncoding(bytes);
    }
    return decodeAs(bytes, encoding);
}

QByteArray decodeHtmlToUtf8(const QByteArray &bytes, const QByteArray &statedCharset)
{
    const QByteArray encoding = encodingForLabel(statedCharset);
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    return encoding.isEmpty() || marked ? decodeHtmlToUtf8(bytes) : decodeAs(bytes, encoding);
}

} // namespace spreadsheet
