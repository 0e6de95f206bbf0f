#include "platform/natural_order.h"

namespace platform {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The character with letter case folded; ASCII, nearly every name, without a table look-up.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u | 0x20) : u;
    return c.toCaseFolded().unicode();
}

// -1, 0 or 1 as the digit run a[i..) compares with b[j..) by value; moves both past their run.
int compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    qsizetype ai = i, bj = j;
    while (ai < a.size() && a[ai] == u'0')
        ++ai;
    while (bj < b.size() && b[bj] == u'0')
        ++bj;
    qsizetype aEnd = ai, bEnd = bj;
    while (aEnd < a.size() && isDigit(a[aEnd]))
        ++aEnd;
    while (bEnd < b.size() && isDigit(b[bEnd]))
        ++bEnd;
    int order = 0;
    if (aEnd - ai != bEnd - bj)
        order = aEnd - ai < bEnd - bj ? -1 : 1; // more digits without leading zeros: larger
    for (qsizetype k = 0; order == 0 && k < aEnd - ai; ++k)
        order = a[ai + k] < b[bj + k] ? -1 : a[ai + k] > b[bj + k] ? 1 : 0;
    i = aEnd;
    j = bEnd;
    return order;
}

} // namespace

bool naturalLess(const QString &a, const QByteArray &aBytes, const QString &b, const QByteArray &bBytes)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int order = compareNumbers(a, i, b, j); order != 0)
                return order < 0;
            continue;
        }
        const char16_t ca = folded(a[i]), cb = folded(b[j]);
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return i >= a.size(); // the shorter name first
    return aBytes < bBytes;
}

} // namespace platform
