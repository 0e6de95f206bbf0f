/*
 * Two helpers for file names and version numbers read from text.
 */
#include "import/globals.h"

#include <QDir>

namespace import {

QString fileNameFromPath(const QString &path)
{
    // QDir::separator() is the platform's native separator.
    const qsizetype separator = path.lastIndexOf(QDir::separator());
    return separator < 0 ? path : path.mid(separator + 1);
}

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
            ++i;
    }
    bool ok = false;
    // Only the span of digits and period is converted; an empty span fails and gives 0, as does
    // text starting with a sign or letter.
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace import
