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
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return percent ? value / 100 : value;
}

} // namespace spreadsheet
