/*
 * Collapses doubled path separators. A leading run of separators is kept as the platform's root
 * prefix: two backslashes on Windows, one slash elsewhere.
 */
#include "filelist/path_fix.h"

namespace filelist {

namespace {

QString collapsePairs(QStringView text, QChar separator)
{
    const QChar pair[] = {separator, separator};
    if (text.indexOf(QStringView(pair, 2)) < 0)
        return text.toString(); // the usual case: nothing doubled
    QString result;
    result.reserve(text.size());
    // Each separator followed by another keeps one of the two, so a run of three becomes two:
    // "a///b" gives "a//b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator)
            ++i; // the pair's second separator is dropped; the scan goes on after it
    }
    return result;
}

} // namespace

QString fixDoubleSeparators(const QString &path, PathStyle style)
{
    const QChar separator = style == PathStyle::Windows ? u'\\' : u'/';
    if (path.isEmpty() || path.front() != separator)
        return collapsePairs(path, separator);
    qsizetype rest = 1;
    while (rest < path.size() && path[rest] == separator)
        ++rest;
    const QString prefix = style == PathStyle::Windows ? QStringLiteral("\\\\") : QStringLiteral("/");
    // Example in Posix style: "//data//a" skips both leading slashes and gives "/" + "data/a".
    return prefix + collapsePairs(QStringView(path).mid(rest), separator);
}

QString fixDoubleSeparators(const QString &path)
{
#ifdef Q_OS_WIN
    // The style is fixed at compile time by the target platform.
    return fixDoubleSeparators(path, PathStyle::Windows);
#else
    return fixDoubleSeparators(path, PathStyle::Posix);
#endif
}

} // namespace filelist
