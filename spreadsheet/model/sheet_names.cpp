#include "spreadsheet/model/sheet_names.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace spreadsheet {

namespace {

bool isForbidden(QChar c)
{
    switch (c.unicode()) {
    case '[': case ']': case ':': case '*': case '?': case '/': case '\\':
        return true;
    default:
        return false;
    }
}

// The units of `name` that a workbook file cannot store: control characters, halves of a
// character (a surrogate without its partner) and the noncharacters U+FFFE, U+FFFF and
// U+FDD0 to U+FDEF. Written, they would all become U+FFFD, and two names could become one.
std::vector<bool> unstorable(const QString &name)
{
    std::vector<bool> bad(size_t(name.size()), false);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            const char32_t c = QChar::surrogateToUcs4(u, name[i + 1].unicode());
            bad[size_t(i)] = bad[size_t(i + 1)] = (c & 0xFFFE) == 0xFFFE;
            ++i;
            continue;
        }
        bad[size_t(i)] = u < 32 || QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF || (u >= 0xFDD0 && u <= 0xFDEF);
    }
    return bad;
}

} // namespace

QString foldedSheetName(const QString &name)
{
    // Nearly every name is ASCII, where folding is making lower case.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toLower();
    // Full case folding, as the strictest readers compare names: canonical decomposition first
    // ("İ" is "I" with a dot above, and so folds as "i̇" does; an accented letter written whole
    // and written as letter plus accent are one), simple folding, then the letters that fold
    // to two.
    QString folded = name.normalized(QString::NormalizationForm_D).toCaseFolded();
    static const std::pair<char16_t, const char16_t *> expansions[] = {
        {u'\u00DF', u"ss"}, {u'\uFB00', u"ff"}, {u'\uFB01', u"fi"}, {u'\uFB02', u"fl"},
        {u'\uFB03', u"ffi"}, {u'\uFB04', u"ffl"}, {u'\uFB05', u"st"}, {u'\uFB06', u"st"},
    };
    for (const auto &[letter, expansion] : expansions)
        folded.replace(QChar(letter), QString::fromUtf16(expansion));
    return folded;
}

bool sameSheetName(const QString &a, const QString &b)
{
    const auto ascii = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // Nearly every name is ASCII: compared as it stands, without making folded copies.
    if (ascii(a) && ascii(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return foldedSheetName(a) == foldedSheetName(b);
}

QString sheetNameProblem(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxSheetNameLength)
        return QStringLiteral("a sheet name must be 1 to 31 characters long");
    for (QChar c : name) {
        if (isForbidden(c))
            return QStringLiteral("a sheet name cannot contain any of the characters : \\ / ? * [ ]");
    }
    for (const bool bad : unstorable(name)) {
        if (bad)
            return QStringLiteral("a sheet name cannot contain characters a workbook cannot store");
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("a sheet name cannot begin or end with an apostrophe");
    return {};
}

QString sheetNameFrom(const QString &wanted, const QString &fallback)
{
    QString name;
    name.reserve(wanted.size());
    const std::vector<bool> bad = unstorable(wanted);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (!isForbidden(wanted[i]) && !bad[size_t(i)])
            name.append(wanted[i]);
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.size() > kMaxSheetNameLength) {
        name.truncate(kMaxSheetNameLength);
        if (name.back().isHighSurrogate())
            name.chop(1);
        while (name.endsWith(u'\''))
            name.chop(1);
    }
    return name.isEmpty() ? fallback : name;
}

} // namespace spreadsheet
