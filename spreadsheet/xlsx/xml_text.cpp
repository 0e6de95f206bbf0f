#include "spreadsheet/xlsx/xml_text.h"

#include <charconv>

namespace spreadsheet {

namespace {

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void appendHex4(std::string &out, char32_t c)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(c >> shift) & 0xF]);
    out.push_back('_');
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether text[i] is the underscore of an "_xHHHH_" a reader would decode.
bool startsEscapeSequence(QStringView text, qsizetype i)
{
    if (i + 6 >= text.size() || (text[i + 1] != u'x' && text[i + 1] != u'X') || text[i + 6] != u'_')
        return false;
    for (qsizetype k = 2; k < 6; ++k) {
        if (!isHexDigit(text[i + k].unicode()))
            return false;
    }
    return true;
}

// Calls `emit` with each code point of `text`; lone surrogates come out as U+FFFD.
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0xD800 || u > 0xDFFF) {
            visit(char32_t(u), i);
        } else if (u <= 0xDBFF && i + 1 < n && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(u, text[i + 1].unicode()), i);
            ++i;
        } else {
            visit(char32_t(0xFFFD), i);
        }
    }
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

} // namespace

void appendXmlText(std::string &out, QStringView text)
{
    forEachCodePoint(text, [&](char32_t c, qsizetype i) {
        switch (c) {
        case U'&': out += "&amp;"; return;
        case U'<': out += "&lt;"; return;
        case U'>': out += "&gt;"; return;
        case U'\r': appendHex4(out, c); return;
        case U'_':
            if (startsEscapeSequence(text, i))
                out += "_x005F";
            out.push_back('_');
            return;
        default:
            if (!isXmlCharacter(c))
                appendHex4(out, c);
            else
                appendUtf8(out, c);
        }
    });
}

bool needsPreservedSpace(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return !text.isEmpty() && (isSpace(text.front()) || isSpace(text.back()));
}

void appendXmlAttribute(std::string &out, QStringView text)
{
    forEachCodePoint(text, [&](char32_t c, qsizetype) {
        switch (c) {
        case U'&': out += "&amp;"; return;
        case U'<': out += "&lt;"; return;
        case U'>': out += "&gt;"; return;
        case U'"': out += "&quot;"; return;
        case U'\t': out += "&#9;"; return;
        case U'\n': out += "&#10;"; return;
        case U'\r': out += "&#13;"; return;
        default: appendUtf8(out, isXmlCharacter(c) ? c : char32_t(0xFFFD));
        }
    });
}

void appendNumber(std::string &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendInteger(std::string &out, std::uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace spreadsheet
