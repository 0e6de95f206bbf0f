#include "spreadsheet/model/cell_value.h"

#include "spreadsheet/model/displayed_number.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace spreadsheet {

namespace {

constexpr int kMaxSignificantDigits = 15;
constexpr qsizetype kExactPowersOfTen = 22;
constexpr double kPowersOfTen[kExactPowersOfTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The format that shows a number as it was written: grouped or not, with `decimals` decimals,
// as a percentage or not. The usual ones are made once and shared (a column of amounts asks for
// the same one in every row).
QString shownNumberFormat(bool grouped, qsizetype decimals, bool percent)
{
    const auto make = [](bool grouped, qsizetype decimals, bool percent) {
        QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            format += u'.' + QString(decimals, u'0');
        if (percent)
            format += u'%';
        return format;
    };
    constexpr qsizetype kShared = 8; // decimals 0 to 7
    static const auto shared = [&] {
        std::array<QString, 4 * kShared> formats;
        for (int k = 0; k < 4 * kShared; ++k)
            formats[size_t(k)] = make(k & 1, k / 4, k & 2);
        return formats;
    }();
    if (decimals >= kShared)
        return make(grouped, decimals, percent);
    return shared[size_t(decimals * 4 + (percent ? 2 : 0) + (grouped ? 1 : 0))];
}

} // namespace

QStringView trimmedNumberSpaces(QStringView text)
{
    while (!text.isEmpty() && isNumberSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isNumberSpace(text.back()))
        text.chop(1);
    return text;
}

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

    // The digits are read into an integer; the number is that integer over a power of ten.
    std::uint64_t mantissa = 0;
    int significant = 0; // from the first non-zero digit on, trailing zeros of the decimals
                         // included (they are shown, so they must survive as a format)
    const auto takeDigit = [&](char16_t c) {
        if (significant > 0 || c != u'0')
            ++significant;
        if (significant <= kMaxSignificantDigits)
            mantissa = mantissa * 10 + std::uint64_t(c - u'0');
    };

    // Integer part: plain digits, or groups of three after a first group of one to three.
    const qsizetype intStart = i;
    qsizetype intDigits = 0;
    bool grouped = false;
    qsizetype groupLength = 0;
    while (i < end && (isAsciiDigit(text[i]) || text[i] == u',')) {
        if (text[i] == u',') {
            if (groupLength == 0 || (grouped && groupLength != 3) || (!grouped && groupLength > 3))
                return std::nullopt;
            grouped = true;
            groupLength = 0;
        } else {
            takeDigit(text[i].unicode());
            ++intDigits;
            ++groupLength;
        }
        ++i;
    }
    if (intDigits == 0 || (grouped && groupLength != 3))
        return std::nullopt;
    if (intDigits > 1 && text[intStart] == u'0')
        return std::nullopt;

    qsizetype decimals = 0;
    if (i < end && text[i] == u'.') {
        ++i;
        while (i < end && isAsciiDigit(text[i])) {
            takeDigit(text[i].unicode());
            ++decimals;
            ++i;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    if (significant > kMaxSignificantDigits)
        return std::nullopt;

    // A percentage is read as the decimal it stands for ("11.69%" as 1169 / 10^4, the double
    // nearest to 0.1169), not divided afterwards, which would land one step off. With at most 15
    // digits the integer is exact, and so is a power of ten up to 10^22: one division rounds
    // correctly, as reading the decimal text would.
    const qsizetype exponent = decimals + (percent ? 2 : 0);
    ParsedNumber parsed;
    if (exponent <= kExactPowersOfTen) {
        parsed.value = double(mantissa) / kPowersOfTen[exponent];
    } else {
        // Many zeros after the point: the general reading of the same number.
        std::string digits = std::to_string(mantissa) + "e-" + std::to_string(exponent);
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed.value);
    }
    if (negative)
        parsed.value = -parsed.value;
    if (parsed.value == 0 && hasSign)
        return std::nullopt; // "-0" and "+0" would show as 0
    if (hasSign && !negative)
        return std::nullopt; // "+5" would show as 5
    const bool trailingZero = decimals > 0 && text[end - 1] == u'0';
    if (grouped || trailingZero || percent)
        parsed.numberFormat = shownNumberFormat(grouped, decimals, percent);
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
