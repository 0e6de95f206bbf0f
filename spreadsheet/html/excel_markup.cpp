#include "spreadsheet/html/excel_markup.h"

#include "spreadsheet/html/named_number_formats.h"
#include "spreadsheet/model/cell_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace spreadsheet {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

uint hexValue(QChar c)
{
    const char16_t u = c.unicode();
    return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
}

// `text` with its digits grouped in threes by `group` or a space and its decimals after
// `decimal`, written as "1234.5"; nothing when the groups are not whole.
std::optional<QString> ungroupedDigits(QStringView text, QChar decimal, QChar group)
{
    QString out;
    qsizetype groupLength = 0;
    bool grouped = false;
    qsizetype i = 0;
    for (; i < text.size() && text[i] != decimal; ++i) {
        const QChar c = text[i];
        if (c == group || isNumberSpace(c)) {
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3))
                return std::nullopt;
            grouped = true;
            groupLength = 0;
        } else if (isAsciiDigit(c)) {
            out += c;
            ++groupLength;
        } else {
            return std::nullopt;
        }
    }
    if (groupLength == 0 || (grouped && groupLength != 3))
        return std::nullopt;
    if (i < text.size()) {
        const QStringView decimals = text.mid(i + 1);
        if (decimals.isEmpty() || !std::all_of(decimals.begin(), decimals.end(), isAsciiDigit))
            return std::nullopt;
        out += u'.' + decimals.toString();
    }
    return out;
}

// The double nearest to `text` followed by `suffix`: a decimal already checked to be an optional
// sign, digits with at most one period, and an optional exponent. Nothing when it is out of a
// double's range or carries two signs, as QString::toDouble. std::from_chars rounds as toDouble
// does, without its locale machinery, which took a fifth of the time of a page full of x:num.
std::optional<double> checkedDecimal(QStringView text, std::string_view suffix = {})
{
    std::string ascii;
    ascii.reserve(size_t(text.size()) + suffix.size());
    for (const QChar c : text)
        ascii.push_back(char(c.unicode()));
    ascii += suffix;
    const char *first = ascii.data();
    const char *const last = first + ascii.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '+' || *first == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString numberFormatFromMso(QStringView value, MsoEscapes escapes)
{
    QStringView v = value.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'\\' || i + 1 >= v.size()) {
            out.append(v[i]);
            continue;
        }
        const int most = escapes == MsoEscapes::FourHexDigits ? 4 : 6;
        qsizetype j = i + 1;
        char32_t code = 0;
        while (j < v.size() && j - i - 1 < most && isHexDigit(v[j]))
            code = code * 16 + hexValue(v[j++]);
        const qsizetype digits = j - i - 1;
        if (escapes == MsoEscapes::FourHexDigits ? digits == 4 : digits > 0) {
            // In CSS one white space after the digits ends the escape.
            if (escapes == MsoEscapes::Css && j < v.size() && (v[j] == u' ' || v[j] == u'\t' || v[j] == u'\n'))
                ++j;
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                code = 0xFFFD; // a code no character has
            out.append(QString::fromUcs4(&code, 1));
            i = j - 1;
        } else if (v[i + 1] != u'\n' || escapes == MsoEscapes::FourHexDigits) {
            out.append(v[i + 1]); // any other character stands for itself
            ++i;
        } else {
            ++i; // a backslash before a line break continues the line
        }
    }
    // Spreadsheets escape the slash of "Yes\/No" as they escape it in codes.
    if (const auto named = namedNumberFormat(out))
        return *named;
    return out;
}

std::optional<double> parseLooseNumber(QStringView text)
{
    QString t;
    const QStringView trimmed = trimmedNumberSpaces(text);
    qsizetype digitsFrom = 0;
    if (!trimmed.isEmpty() && (trimmed.front() == u'-' || trimmed.front() == u'+')) {
        t += trimmed.front();
        digitsFrom = 1;
    }
    QStringView body = trimmed.mid(digitsFrom);
    const bool percent = body.endsWith(u'%');
    if (percent)
        body = trimmedNumberSpaces(body.chopped(1));
    if (parseInvariantNumber(body)) {
        t += body;
    } else {
        // Grouped digits: the decimal mark is the one that leaves the groups whole, the period
        // first ("1,234.50", "1 234"), else the comma ("1,23", "1.234,50").
        std::optional<QString> digits = ungroupedDigits(body, u'.', u',');
        if (!digits)
            digits = ungroupedDigits(body, u',', u'.');
        if (!digits)
            return std::nullopt;
        t += *digits;
    }
    // A percentage is read as the decimal it stands for, so that "11.69%" is the double nearest
    // to 0.1169; dividing afterwards can land one step off.
    const bool shiftable = percent && !t.contains(u'e', Qt::CaseInsensitive);
    const auto value = checkedDecimal(t, shiftable ? "e-2" : "");
    if (!value)
        return std::nullopt;
    return percent && !shiftable ? *value / 100 : *value;
}

std::optional<double> parseInvariantNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype j = from;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
            ++j;
        return j - from;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype mantissa = digitsFrom(i);
    i += mantissa;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype decimals = digitsFrom(i + 1);
        mantissa += decimals;
        i += 1 + decimals;
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        const qsizetype exponent = digitsFrom(j);
        if (exponent == 0)
            return std::nullopt;
        i = j + exponent;
    }
    if (i != text.size())
        return std::nullopt;
    return checkedDecimal(text);
}

} // namespace spreadsheet
