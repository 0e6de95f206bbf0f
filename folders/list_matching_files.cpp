#include "folders/list_matching_files.h"

#include "folders/folder_walk.h"

#include "platform/file_system.h"
#include "core/guarded_procedure.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace folders {

namespace {

bool wildcardMatch(QStringView name, QStringView pattern)
{
    // Iterative matching with one backtrack point per "*", linear in practice.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesPattern(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    // The usual pattern, "*.ext": the name's own extension decides, without the general matcher.
    if (pattern.startsWith(QLatin1String("*.")) && pattern.indexOf(u'*', 1) < 0 && pattern.indexOf(u'?') < 0) {
        const QStringView extension = QStringView(pattern).mid(2);
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            return false;
        const QStringView suffix = QStringView(name).mid(dot + 1);
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
        // Outside the last extension the general matcher still decides ("*.tar" in "a.tar.gz" does not match).
        if (extension.contains(u'.'))
            return wildcardMatch(name, pattern);
        return extension.size() == 3 && suffix.size() > 3 && suffix.startsWith(extension, Qt::CaseInsensitive);
    }
    if (wildcardMatch(name, pattern))
        return true;
    // The short-name rule: "*.htm" also takes ".html".
    if (pattern.size() == 5 && pattern.startsWith(QLatin1String("*.")) && !pattern.mid(2).contains(u'*')
        && !pattern.mid(2).contains(u'?')) {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot >= 0 && name.size() - dot - 1 > 3
            && QStringView(name).mid(dot + 1).startsWith(QStringView(pattern).mid(2), Qt::CaseInsensitive);
    }
    return false;
}

MatchingFiles listMatchingFiles(const QString &folder, const QString &pattern, platform::FileSystem &fileSystem)
{
    QString d = folder;
    if (!d.endsWith(QDir::separator()))
        d += QDir::separator();
    const platform::DirectoryListing listing = fileSystem.listDirectory(d);
    if (listing.problem == platform::ListingProblem::Missing)
        return {};
    if (listing.problem != platform::ListingProblem::None)
        throw platform::RuntimeFailure(QStringLiteral("The folder %1 cannot be listed: %2").arg(d, listing.problemText));
    MatchingFiles files;
    for (const platform::DirectoryEntry &entry : listing.entries) {
        if (entry.isFolder || !matchesPattern(entry.name, pattern))
            continue;
        // Regular files only (links to them included): a pipe, socket or device would only fail
        // at import. A name with control characters is left out as unsafe folder names are, and
        // told. The caller tests every path again before adding it.
        if (!entry.isFile)
            continue;
        if (hasUnsafeNameChars(entry.rawName))
            files.leftOut << entry.name;
        else
            files.names << entry.name;
    }
    return files;
}

} // namespace folders
