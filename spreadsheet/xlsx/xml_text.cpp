#include "spreadsheet/xlsx/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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

// The code point that starts at text[i], and in `length` how many UTF-16 units it takes; a lone
// surrogate comes out as U+FFFD.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype &length)
{
    const char16_t u = text[i].unicode();
    length = 1;
    if (u < 0xD800 || u > 0xDFFF)
        return u;
    if (u <= 0xDBFF && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    return 0xFFFD;
}

// Calls `visit` with each code point of `text` and where it starts.
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    qsizetype length = 1;
    for (qsizetype i = 0; i < text.size(); i += length)
        visit(codePointAt(text, i, length), i);
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

} // namespace

void appendXmlText(std::string &out, QStringView text)
{
    // ASCII that needs no escape (most of a sheet's text) is copied a run at a time; the rest one
    // code point at a time.
    const auto plain = [](char16_t u) {
        return (u >= 0x20 && u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'_') || u == u'\t'
            || u == u'\n';
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && plain(text[end].unicode()))
            ++end;
        if (end > i) {
            const size_t at = out.size();
            out.resize(at + size_t(end - i));
            for (qsizetype k = i; k < end; ++k)
                out[at + size_t(k - i)] = char(text[k].unicode());
            i = end;
            if (i == n)
                break;
        }
        qsizetype length = 1;
        const char32_t c = codePointAt(text, i, length);
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'\r': appendHex4(out, c); break;
        case U'_':
            if (startsEscapeSequence(text, i))
                out += "_x005F";
            out.push_back('_');
            break;
        default:
            if (!isXmlCharacter(c))
                appendHex4(out, c);
            else
                appendUtf8(out, c);
        }
        i += length;
    }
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

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
constexpr int kMostDecimals = 6;

// Most numbers in a sheet have a few decimals. Their shortest form is found by scaling by a
// power of ten, much faster than the general search; this writes the same text std::to_chars
// does for a number below 10^15 with at most kMostDecimals decimals and returns the end, or
// nothing for any other number.
char *writeShortDecimal(char *buffer, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e15) || !(magnitude >= 1e-7))
        return nullptr;
    const double ulp = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double scale = kPowersOfTen[decimals];
        // With numbers of this many decimals further apart than neighbouring doubles, at most
        // one of them reads back as `value`, and the scaled value lies within a quarter of it:
        // rounding finds it, and a number with fewer decimals would have been found before.
        if (ulp * scale >= 0.5)
            return nullptr;
        const double scaled = std::nearbyint(magnitude * scale);
        // One correctly rounded division is what reading the text back gives.
        if (scaled / scale != magnitude)
            continue;
        char digits[kLongestInteger];
        char *digitsEnd = std::to_chars(digits, digits + sizeof digits, std::uint64_t(scaled)).ptr;
        const std::size_t count = std::size_t(digitsEnd - digits);
        std::size_t significant = count;
        while (significant > 1 && digits[significant - 1] == '0')
            --significant;
        // to_chars takes the scientific form (d.ddde-07 to d.ddde+14 here) when it is shorter.
        const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
        const std::size_t d = std::size_t(decimals);
        const std::size_t fixed = d == 0 ? count : count > d ? count + 1 : d + 2;
        if (scientific < fixed)
            return nullptr;
        char *at = buffer;
        if (value < 0)
            *at++ = '-';
        if (d == 0) {
            at = std::copy(digits, digitsEnd, at);
        } else if (count > d) {
            at = std::copy(digits, digitsEnd - d, at);
            *at++ = '.';
            at = std::copy(digitsEnd - d, digitsEnd, at);
        } else {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, d - count, '0');
            at = std::copy(digits, digitsEnd, at);
        }
        return at;
    }
    return nullptr;
}

} // namespace

char *writeNumber(char *at, double value)
{
    if (char *end = writeShortDecimal(at, value))
        return end;
    return std::to_chars(at, at + kLongestNumber, value).ptr;
}

char *writeInteger(char *at, std::uint64_t value) { return std::to_chars(at, at + kLongestInteger, value).ptr; }

void appendNumber(std::string &out, double value)
{
    char buffer[kLongestNumber];
    out.append(buffer, writeNumber(buffer, value));
}

void appendInteger(std::string &out, std::uint64_t value)
{
    char buffer[kLongestInteger];
    out.append(buffer, writeInteger(buffer, value));
}

} // namespace spreadsheet
