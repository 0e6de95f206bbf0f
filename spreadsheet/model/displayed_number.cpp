#include "spreadsheet/model/displayed_number.h"

namespace spreadsheet {

namespace {

// What stands around the digits: at most one currency symbol, padding, and a sign (a minus
// before the digits, or parentheses around them).
struct Surroundings
{
    QChar symbol;         // null when there is none
    bool minus = false;
    bool parentheses = false;
};

std::optional<Surroundings> readSurroundings(QStringView prefix, QStringView suffix)
{
    Surroundings s;
    int open = 0;
    int close = 0;
    for (const QStringView part : {prefix, suffix}) {
        for (const QChar c : part) {
            if (isNumberSpace(c))
                continue;
            if (c.category() == QChar::Symbol_Currency) {
                if (!s.symbol.isNull())
                    return std::nullopt;
                s.symbol = c;
            } else if (c == u'-' && part.data() == prefix.data() && !s.minus) {
                s.minus = true;
            } else if (c == u'(' && part.data() == prefix.data()) {
                ++open;
            } else if (c == u')' && part.data() == suffix.data()) {
                ++close;
            } else {
                return std::nullopt;
            }
        }
    }
    if (open != close || open > 1 || (open == 1 && s.minus))
        return std::nullopt;
    s.parentheses = open == 1;
    return s;
}

// `text` as literal text of a number format: quoted, signs and parentheses left out unless
// `keepSign`.
QString literal(QStringView text, bool keepSign)
{
    QString kept;
    for (const QChar c : text) {
        if (keepSign || (c != u'-' && c != u'(' && c != u')'))
            kept.append(c == QChar(0xA0) ? QChar(u' ') : c);
    }
    return kept.isEmpty() ? QString() : u'"' + kept + u'"';
}

// Whether the cell's format shows what the text's surroundings show.
bool formatAgrees(QStringView format, const Surroundings &s)
{
    if (!format.contains(u'0') && !format.contains(u'#'))
        return false; // a text or date format: not a number shown this way
    if (!s.symbol.isNull() && !format.contains(s.symbol))
        return false;
    if (s.parentheses && !format.contains(u'('))
        return false;
    return true;
}

} // namespace

std::optional<ParsedNumber> parseDisplayedNumber(QStringView text, QStringView cellFormat)
{
    const bool formatGiven = !cellFormat.isEmpty();
    const QStringView shown = formatGiven ? trimmedNumberSpaces(text) : text;
    qsizetype first = 0;
    while (first < shown.size() && !isAsciiDigit(shown[first]))
        ++first;
    if (first == shown.size()) {
        // Accounting formats show zero as a dash: "$ -", with the format's third section saying so.
        if (!formatGiven)
            return std::nullopt; // a text without digits (most texts), and no format
        const auto s = readSurroundings(shown, {});
        if (!s || !s->minus || s->parentheses)
            return std::nullopt;
        const QStringList sections = numberFormatSections(cellFormat);
        if (sections.size() < 3 || !sections[2].contains(u'-')
            || !formatAgrees(cellFormat, Surroundings{s->symbol, false, false}))
            return std::nullopt;
        return ParsedNumber{0, cellFormat.toString()};
    }
    qsizetype last = shown.size() - 1;
    while (!isAsciiDigit(shown[last]))
        --last;
    const QStringView digits = shown.mid(first, last - first + 1);
    const QStringView prefix = shown.left(first);
    const QStringView suffix = shown.mid(last + 1);
    const auto s = readSurroundings(prefix, suffix);
    if (!s || (s->symbol.isNull() && !s->parentheses))
        return std::nullopt; // plain numbers are read as they are, elsewhere
    if (!formatGiven && (prefix.startsWith(u' ') || prefix.startsWith(QChar(0xA0)) || suffix.endsWith(u' ')
                         || suffix.endsWith(QChar(0xA0))))
        return std::nullopt; // padding that no format made from the text would show
    const auto number = parseExactNumber(digits);
    if (!number || digits.endsWith(u'%'))
        return std::nullopt;
    const bool negative = s->minus || s->parentheses;
    ParsedNumber parsed{negative ? -number->value : number->value, QString()};
    if (parsed.value == 0 && negative)
        return std::nullopt; // "-$0" or "($0)" would show without its sign
    if (formatGiven) {
        if (!formatAgrees(cellFormat, *s))
            return std::nullopt;
        parsed.numberFormat = cellFormat.toString();
        return parsed;
    }
    const qsizetype point = digits.indexOf(u'.');
    QString code = digits.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (point >= 0)
        code += u'.' + QString(digits.size() - point - 1, u'0');
    parsed.numberFormat = literal(prefix, false) + code + literal(suffix, false);
    if (negative)
        parsed.numberFormat += u';' + literal(prefix, true) + code + literal(suffix, true);
    return parsed;
}

} // namespace spreadsheet
