#include "spreadsheet/html/excel_markup.h"

#include <QHash>

#include <cmath>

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

} // namespace

QString numberFormatFromMso(QStringView value)
{
    QString v = value.trimmed().toString();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    static const QHash<QString, QString> named = {
        {"general", ""},          {"general number", "General"}, {"fixed", "0.00"},
        {"standard", "#,##0.00"}, {"percent", "0.00%"},          {"scientific", "0.00E+00"},
        {"short date", "m/d/yyyy"}, {"medium date", "d-mmm-yy"}, {"long date", "dddd, mmmm d, yyyy"},
        {"short time", "h:mm"},   {"medium time", "h:mm AM/PM"}, {"long time", "h:mm:ss"},
    };
    if (auto it = named.constFind(v.toLower()); it != named.cend())
        return it.value();
    // CSS escapes: a backslash and hex digits stand for that character, a backslash and any
    // other character for the character itself.
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'\\' || i + 1 >= v.size()) {
            out.append(v[i]);
            continue;
        }
        qsizetype j = i + 1;
        uint code = 0;
        int digits = 0;
        while (j < v.size() && digits < 6 && isHexDigit(v[j])) {
            code = code * 16 + hexValue(v[j]);
            ++j;
            ++digits;
        }
        if (digits >= 4) {
            out.append(QChar(char16_t(code)));
            if (j < v.size() && v[j] == u' ')
                ++j;
            i = j - 1;
        } else {
            out.append(v[i + 1]);
            ++i;
        }
    }
    return out;
}

std::optional<double> parseLooseNumber(QStringView text)
{
    QString t;
    for (QChar c : text) {
        if (c == u',' || c.isSpace() || c == QChar(0xA0))
            continue;
        t.append(c);
    }
    bool percent = false;
    if (t.endsWith(u'%')) {
        percent = true;
        t.chop(1);
    }
    // A percentage is read as the decimal it stands for, so that "11.69%" is the double nearest
    // to 0.1169; dividing afterwards can land one step off.
    const bool shiftable = percent && !t.contains(u'e', Qt::CaseInsensitive);
    bool ok = false;
    const double value = (shiftable ? t + QLatin1String("e-2") : t).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return percent && !shiftable ? value / 100 : value;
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
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace spreadsheet
