#include "spreadsheet/html/text_decoding.h"

#include "platform/text_conversion.h"
#include "spreadsheet/html/nesting_limit.h"

#include <QRegularExpression>

#include <cstring>

namespace spreadsheet {

namespace {

// Qt's check: strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(const QByteArray &bytes) { return QByteArrayView(bytes).isValidUtf8(); }

QByteArray canonicalLabel(QByteArray label)
{
    label = label.trimmed().toLower();
    // The labels browsers treat as windows-1252 (WHATWG Encoding Standard).
    static const QList<QByteArray> latin1Labels = {"iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii",
                                                   "iso_8859-1", "cp1252", "x-cp1252", "cp819", "ibm819", "iso-ir-100"};
    if (latin1Labels.contains(label))
        return "windows-1252";
    if (label == "utf8" || label == "unicode-1-1-utf-8")
        return "utf-8";
    if (label == "utf-16" || label == "utf-16le" || label == "utf-16be")
        return "utf-8"; // a declaration cannot switch to UTF-16 without a BOM
    return label;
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

// `bytes` decoded as `label`; nothing when the label is not one iconv knows.
QByteArray decodeAs(const QByteArray &bytes, const QByteArray &label)
{
    if (label == "utf-8")
        return isValidUtf8(bytes) ? bytes : platform::convertToUtf8(bytes, "UTF-8", 1);
    return platform::convertToUtf8(bytes, label.constData(), 1);
}

} // namespace

QByteArray decodeHtmlToUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        return isValidUtf8(rest) ? rest : platform::convertToUtf8(rest, "UTF-8", 1);
    }
    if (bytes.startsWith("\xFF\xFE"))
        return platform::convertToUtf8(bytes.mid(2), "UTF-16LE", 2);
    if (bytes.startsWith("\xFE\xFF"))
        return platform::convertToUtf8(bytes.mid(2), "UTF-16BE", 2);

    QByteArray label = canonicalLabel(declaredCharset(bytes));
    if (label.isEmpty()) {
        // Only a guess: as a browser does, a declaration the parser meets later in the head
        // decodes the page again, once.
        const QByteArray late = canonicalLabel(lateDeclaredCharset(bytes));
        if (!late.isEmpty()) {
            const QByteArray again = decodeAs(bytes, late);
            if (!again.isNull())
                return again;
        }
        label = isValidUtf8(bytes) ? "utf-8" : "windows-1252";
    }
    QByteArray converted = decodeAs(bytes, label);
    if (converted.isNull()) // a label iconv does not know: fall back as browsers do
        converted = isValidUtf8(bytes) ? bytes : platform::convertToUtf8(bytes, "WINDOWS-1252", 1);
    return converted;
}

QByteArray decodeHtmlToUtf8(const QByteArray &bytes, const QByteArray &statedCharset)
{
    const QByteArray label = canonicalLabel(statedCharset);
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!label.isEmpty() && !marked) {
        const QByteArray converted = decodeAs(bytes, label);
        if (!converted.isNull())
            return converted;
    }
    return decodeHtmlToUtf8(bytes);
}

} // namespace spreadsheet
