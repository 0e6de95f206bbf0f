/*
 * Remembers, per folder, the stems of web pages the walk took, and answers whether a folder is one
 * of their companion folders or lies under one already left out.
 */
#include "folders/page_folders.h"

#include "platform/companion_folders.h"

namespace folders {

namespace {

// The folder and the name of `path`, doubled and final separators ignored.
std::pair<QString, QString> split(QString path)
{
    // Example: "/a//b/Book1_files/" becomes "/a/b/Book1_files", split into "/a/b" and
    // "Book1_files"; the root "/" keeps its one slash.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(std::max<qsizetype>(slash, 1)), path.mid(slash + 1)};
}

} // namespace

void PageFolders::notePage(const QString &path)
{
    const auto [folder, name] = split(path);
    // Only web pages are saved with a companion folder.
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, or a dot only in first place as in ".htm", means there is no stem to note.
    if (dot <= 0)
        return;
    const QStringView extension = QStringView(name).mid(dot + 1);
    if (extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        m_pageStems[folder] << name.left(dot);
}

bool PageFolders::belongsToPage(const QString &folder)
{
    const auto [parent, name] = split(folder);
    const QString path = parent + u'/' + name + u'/';
    for (const QString &left : m_leftOut) {
        if (path.startsWith(left))
            return true;
    }
    const auto pages = m_pageStems.constFind(parent);
    if (pages == m_pageStems.constEnd())
        return false;
    for (const QString &stem : *pages) {
        if (platform::isCompanionFolderOf(name, stem)) {
            // Stored with its final separator, so a later folder below it matches by prefix while
            // a sibling such as Book1_files2 does not.
            m_leftOut << path;
            return true;
        }
    }
    return false;
}

} // namespace folders
