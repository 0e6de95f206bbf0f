#include "spreadsheet/model/cell_value.h"

#include "spreadsheet/model/displayed_number.h"

#include <charconv>
#include <string>

namespace spreadsheet {

namespace {

constexpr int kMaxSignificantDigits = 15;

} // namespace

std::optional<ParsedNumber> parseExactNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    bool hasSign = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        hasSign = true;
        ++i;
    }
    bool percent = false;
    qsizetype end = n;
    if (end > i && text[end - 1] == u'%') {
        percent = true;
        --end;
    }

    std::string digits; // the number without grouping, as from_chars reads it
    if (negative)
        digits.push_back('-');

    // Integer part: plain digits, or groups of three after a first group of one to three.
    const qsizetype intStart = i;
    bool grouped = false;
    qsizetype groupLength = 0;
    while (i < end && (isAsciiDigit(text[i]) || text[i] == u',')) {
        if (text[i] == u',') {
            if (groupLength == 0 || (grouped && groupLength != 3) || (!grouped && groupLength > 3))
                return std::nullopt;
            grouped = true;
            groupLength = 0;
        } else {
            digits.push_back(char(text[i].unicode()));
            ++groupLength;
        }
        ++i;
    }
    const qsizetype intDigits = qsizetype(digits.size()) - (negative ? 1 : 0);
    if (intDigits == 0 || (grouped && groupLength != 3))
        return std::nullopt;
    if (intDigits > 1 && text[intStart] == u'0')
        return std::nullopt;

    qsizetype decimals = 0;
    if (i < end && text[i] == u'.') {
        digits.push_back('.');
        ++i;
        while (i < end && isAsciiDigit(text[i])) {
            digits.push_back(char(text[i].unicode()));
            ++decimals;
            ++i;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    // Significant digits: from the first non-zero digit to the end, trailing zeros of the
    // decimal part included (they are shown, so they must survive as a format, not as digits).
    int significant = 0;
    bool started = false;
    for (char c : digits) {
        if (c < '0' || c > '9')
            continue;
        started = started || c != '0';
        significant += started ? 1 : 0;
    }
    if (significant > kMaxSignificantDigits)
        return std::nullopt;

    // A percentage is read as the decimal it stands for ("11.69%" as 11.69e-2, the double nearest
    // to 0.1169), not divided afterwards, which would land one step off.
    if (percent)
        digits += "e-2";
    ParsedNumber parsed;
    std::from_chars(digits.data(), digits.data() + digits.size(), parsed.value);
    if (parsed.value == 0 && hasSign)
        return std::nullopt; // "-0" and "+0" would show as 0
    if (hasSign && !negative)
        return std::nullopt; // "+5" would show as 5
    const bool trailingZero = decimals > 0 && digits[digits.size() - (percent ? 4 : 1)] == '0';
    if (grouped || trailingZero || percent) {
        QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            format += u'.' + QString(decimals, u'0');
        if (percent)
            format += u'%';
        parsed.numberFormat = format;
    }
    return parsed;
}

Cell cellFromText(const QString &text, const CellFormat &format)
{
    if (const auto number = parseExactNumber(text)) {
        CellFormat f = format;
        if (f.numberFormat.isEmpty())
            f.numberFormat = number->numberFormat;
        return Cell::ofNumber(number->value, internFormat(f));
    }
    if (const auto number = parseDisplayedNumber(text, format.numberFormat)) {
        CellFormat f = format;
        f.numberFormat = number->numberFormat;
        return Cell::ofNumber(number->value, internFormat(f));
    }
    if (text.isEmpty()) {
        Cell c;
        c.format = internFormat(format);
        return c;
    }
    return Cell::ofText(text, internFormat(format));
}

} // namespace spreadsheet
