#include "spreadsheet/html/set_files.h"

#include "platform/companion_folders.h"
#include "platform/file_names.h"

#include <QFileInfo>

#include <optional>

namespace spreadsheet {

namespace {

// The kind of file a spreadsheet writes into a set's folder under `name`, if any.
std::optional<SetFileKind> kindOfName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return SetFileKind::Sheet;
    if (suffix.compare(QLatin1String("css"), Qt::CaseInsensitive) == 0)
        return SetFileKind::StyleSheet;
    return std::nullopt;
}

QString withSeparator(const QString &folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

SetFile refused(const QString &problem) { return {QString(), problem, 0}; }

const QString kNotInItsFolder = QStringLiteral("it is not a file in the folder saved with the workbook");

} // namespace

SetFile setFile(const QString &mainPath, const QString &address, SetFileKind kind, platform::FileSystem &fileSystem,
                const QString &from)
{
    const QFileInfo main(mainPath);
    const QString mainFolder = main.absolutePath(); // text only: nothing is looked up
    // Escaped bytes are a file name's bytes: a set saved under a Latin-1 name refers to its folder
    // as "caf%E9_files", which only the name's own bytes find (file_names.h).
    QString path = platform::nameFromBytes(QByteArray::fromPercentEncoding(address.toUtf8()));
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':'))
        return refused(kNotInItsFolder);
    // A hidden name, "." or "..": spreadsheets write none of them.
    for (const QString &component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component.startsWith(u'.'))
            return refused(kNotInItsFolder);
    }
    if (kindOfName(path) != kind)
        return refused(kind == SetFileKind::Sheet ? QStringLiteral("it is not an HTML sheet file")
                                                  : QStringLiteral("it is not a style sheet"));
    const QString base = fileSystem.canonicalPath(mainFolder);
    const QString resolved = fileSystem.canonicalPath((from.isEmpty() ? mainFolder : from) + u'/' + path);
    if (base.isEmpty() || resolved.isEmpty())
        return refused(QStringLiteral("there is no such file"));
    // Links are followed first: the file itself must be directly inside the companion folder.
    if (!resolved.startsWith(withSeparator(base)))
        return refused(kNotInItsFolder);
    const QStringList parts = resolved.mid(withSeparator(base).size()).split(u'/');
    if (parts.size() != 2 || !platform::isCompanionFolderOf(parts[0], main.completeBaseName())
        || parts[1].startsWith(u'.') || kindOfName(parts[1]) != kind)
        return refused(kNotInItsFolder);
    const platform::PathInfo info = fileSystem.pathInfo(resolved);
    if (!info.isFile())
        return refused(QStringLiteral("it is not a regular file"));
    return {resolved, QString(), info.stamp.size};
}

bool isHtmlText(const QByteArray &utf8)
{
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line breaks, form feed and escape (which ISO-2022 text carries) are text.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' && byte != 0x1B)
            return false;
    }
    return true;
}

std::shared_ptr<const FolderNames::Names> FolderNames::in(const QString &folder)
{
    const platform::PathInfo info = m_fileSystem.pathInfo(folder);
    if (!info.isFolder())
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_listed.find(QStringView(folder));
            known != m_listed.end() && known->second.stamp == info.stamp)
            return known->second.names;
    }
    // Listed outside the lock: a slow folder (a network share) holds up no other thread's.
    std::shared_ptr<Names> names;
    const platform::DirectoryListing listing = m_fileSystem.listDirectory(folder);
    if (listing.problem == platform::ListingProblem::None) {
        names = std::make_shared<Names>();
        for (const platform::DirectoryEntry &entry : listing.entries) {
            if (entry.isFolder)
                names->insert(entry.name.toCaseFolded());
        }
    }
    std::lock_guard lock(m_mutex);
    if (m_listed.size() >= kMaxFolders)
        m_listed.clear(); // a session that has read from that many folders starts afresh
    m_listed.insert_or_assign(folder, Listed{info.stamp, names});
    return names;
}

qint64 webPageSetBytes(const QString &mainPath, platform::FileSystem &fileSystem, FolderNames *folders)
{
    const platform::PathInfo mainInfo = fileSystem.pathInfo(mainPath);
    qint64 total = std::max<qint64>(mainInfo.stamp.size, 0);
    if (!mainInfo.isFile())
        return total;
    const QFileInfo main(mainPath);
    const QString base = fileSystem.canonicalPath(main.absolutePath());
    if (base.isEmpty())
        return total;
    // Without `folders` the suffixes are tried one by one: listing the main file's folder (a
    // downloads folder of thousands of files) for one file would cost more than the file.
    const std::shared_ptr<const FolderNames::Names> present = folders ? folders->in(base) : nullptr;
    const QString stem = main.completeBaseName();
    const QString foldedStem = stem.toCaseFolded();
    for (const QString &suffix : platform::companionFolderSuffixes()) {
        if (present && !present->count(foldedStem + suffix.toCaseFolded()))
            continue;
        const QString companion = withSeparator(base) + stem + suffix;
        if (!fileSystem.pathInfo(companion).isFolder() || fileSystem.canonicalPath(companion) != companion)
            continue;
        for (const platform::DirectoryEntry &entry : fileSystem.listDirectory(companion).entries) {
            if (entry.isFile && !entry.name.startsWith(u'.') && kindOfName(entry.name))
                total += std::max<qint64>(fileSystem.pathInfo(companion + u'/' + entry.name).stamp.size, 0);
        }
    }
    return total;
}

} // namespace spreadsheet
