#include "spreadsheet/xlsx/number_format_check.h"

#include <QRegularExpression>

namespace spreadsheet {

namespace {

bool isBracketCode(const QString &inside)
{
    static const QRegularExpression codes(
        QStringLiteral("^(?:Black|Blue|Cyan|Green|Magenta|Red|White|Yellow|Color\\s*(?:[1-9]|[1-4][0-9]|5[0-6])"
                       "|[<>=]=?\\s*-?[0-9.]+(?:E[+-]?[0-9]+)?|<>\\s*-?[0-9.]+|h+|m+|s+|\\$[^\\]]*"
                       "|DBNum[1-4]|NatNum[0-9]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return codes.match(inside).hasMatch();
}

// The letters a format may hold unquoted, at `i` in `code`; how many it takes, or 0.
qsizetype formatLetters(const QString &code, qsizetype i)
{
    for (const char *word : {"General", "AM/PM", "A/P", "E+", "E-"}) {
        const QString w = QString::fromLatin1(word);
        if (code.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0)
            return w.size();
    }
    // Years, months and minutes, days, hours, seconds, eras.
    return QStringLiteral("yYmMdDhHsSeEgGbB").contains(code[i]) ? 1 : 0;
}

} // namespace

QString numberFormatProblem(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("it is empty");
    if (code.size() > 255)
        return QStringLiteral("it is longer than 255 characters");
    int sections = 1;
    bool hasText = false, hasDigits = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0)
                return QStringLiteral("a quotation mark is not closed");
            i = close + 1;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            if (i + 1 >= code.size())
                return QStringLiteral("it ends in a lone %1").arg(c);
            i += 2;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return QStringLiteral("a [ is not closed");
            if (!isBracketCode(code.mid(i + 1, close - i - 1)))
                return QStringLiteral("[%1] is no format code").arg(code.mid(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == u']') {
            return QStringLiteral("a ] closes nothing");
        } else if (c == u';') {
            if (hasText && hasDigits)
                return QStringLiteral("a section mixes @ with digit placeholders");
            hasText = hasDigits = false;
            if (++sections > 4)
                return QStringLiteral("it has more than 4 sections");
            ++i;
        } else if (c.unicode() < 0x80 && c.isLetter()) { // letters of other scripts show as they stand
            const qsizetype taken = formatLetters(code, i);
            if (taken == 0)
                return QStringLiteral("the letter %1 is no format code (a text must be quoted)").arg(c);
            i += taken;
        } else {
            hasText = hasText || c == u'@';
            hasDigits = hasDigits || c == u'0' || c == u'#' || c == u'?';
            ++i;
        }
    }
    if (hasText && hasDigits)
        return QStringLiteral("a section mixes @ with digit placeholders");
    return {};
}

} // namespace spreadsheet
