#include "spreadsheet/model/sheet_names.h"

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

} // namespace

QString sheetNameProblem(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxSheetNameLength)
        return QStringLiteral("a sheet name must be 1 to 31 characters long");
    for (QChar c : name) {
        if (isForbidden(c))
            return QStringLiteral("a sheet name cannot contain any of the characters : \\ / ? * [ ]");
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("a sheet name cannot begin or end with an apostrophe");
    return {};
}

QString sheetNameFrom(const QString &wanted, const QString &fallback)
{
    QString name;
    name.reserve(wanted.size());
    for (QChar c : wanted) {
        if (!isForbidden(c) && c.unicode() >= 32)
            name.append(c);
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
