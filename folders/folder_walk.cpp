#include "folders/folder_walk.h"

#include "core/guarded_procedure.h"
#include "platform/file_names.h"

#include <QDir>
#include <QSet>

#include <cerrno>
#include <set>
#include <utility>

namespace folders {

namespace {

using platform::FileIdentity;
using core::GuardedProcedure;
using core::IfFailed;

bool isUnsafeCodePoint(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

bool pathTooLong(const QString &path) { return path.toUtf8().size() >= kMaxPathBytes; }

class Walk
{
public:
    explicit Walk(const WalkContext &c) : m_c(c), g(c.reporter, kWalkLocation) {}

    enum class Level { Caller, Found };

    // The first pass over `entries`: their sub-folders, in order. Entries whose sub-folders
    // cannot be listed leave `entries`.
    QStringList subFolders(QStringList &entries, Level level)
    {
        QStringList found;
        const QStringList snapshot = entries;
        for (const QString &entry : snapshot) {
            if (!g.test(108, [&] { return m_c.fileSystem.pathInfo(entry).isFolder(); }, IfFailed::TakeThen))
                continue;
            if (g.test(110, [&] { return pathTooLong(entry); }, IfFailed::TakeElse))
                continue;
            std::optional<FileIdentity> identity;
            g.step(112, [&] {
                const platform::PathInfo info = m_c.fileSystem.pathInfo(entry);
                if (!info.exists())
                    throw platform::RuntimeFailure(QStringLiteral("Path not found: %1").arg(entry));
                identity = info.identity;
            });
            g.step(114, [&] { m_c.loop.yieldToEvents(); });
            // The caller's folders count as met; one given twice is walked once. Found folders
            // were met when they were found.
            if (level == Level::Caller && identity && !m_met.insert(*identity).second)
                continue;
            listInto(entry, entries, found);
            for (const QString &leftOut : std::exchange(m_leftOut, {}))
                g.step(118, [&] { throw platform::RuntimeFailure(leftOutText(leftOut)); });
        }
        return found;
    }

    // The second pass: the folders of `found` that still are folders, appended to `entries`.
    void appendFolders(const QStringList &found, QStringList &entries)
    {
        for (const QString &folder : found) {
            if (!g.test(154, [&] { return m_c.fileSystem.pathInfo(folder).isFolder(); }, IfFailed::TakeThen))
                continue;
            g.step(156, [&] { m_c.loop.yieldToEvents(); });
            g.step(160, [&] { entries.append(folder); });
        }
    }

private:
    // Lists the sub-folders of `entry`. Failures here are handled silently: a folder that cannot
    // be listed for lack of access or because it vanished is removed from `entries`.
    void listInto(const QString &entry, QStringList &entries, QStringList &found)
    {
        try {
            const platform::DirectoryListing listing = m_c.fileSystem.listDirectory(entry);
            if (listing.problem == platform::ListingProblem::Denied || listing.problem == platform::ListingProblem::Missing) {
                entries.removeOne(entry);
                return;
            }
            // A folder met before (through a link, say) is neither added again nor walked again,
            // so link loops end at once and no file is listed twice. The folders themselves are
            // met before the links beside them: a link never hides the real folder's path.
            QSet<QString> kept; // the names of the sub-folders not met before
            for (const bool links : {false, true}) {
                for (const platform::DirectoryEntry &sub : listing.entries) {
                    if (!sub.isFolder || sub.isLink != links)
                        continue;
                    m_c.loop.yieldToEvents();
                    if (sub.rawName.size() >= kMaxPathBytes)
                        continue;
                    if (hasUnsafeNameChars(sub.rawName)) {
                        if (!links)
                            m_leftOut << entry + sub.name;
                        continue;
                    }
                    if (sub.name == QLatin1String(".") || sub.name == QLatin1String(".."))
                        continue;
                    const QString path = entry + sub.name + QDir::separator();
                    const platform::PathInfo info = m_c.fileSystem.pathInfo(path);
                    if (!info.exists() || m_met.insert(info.identity).second)
                        kept.insert(sub.name);
                }
            }
            // In the listing's order.
            for (const platform::DirectoryEntry &sub : listing.entries) {
                if (sub.isFolder && kept.contains(sub.name))
                    found.append(entry + sub.name + QDir::separator());
            }
        } catch (const core::Abandoned &) {
            throw;
        } catch (...) {
            // Any other failure ends the listing of this folder; the walk goes on.
        }
    }

    const WalkContext &m_c;
    GuardedProcedure g;
    std::set<FileIdentity> m_met;
    QStringList m_leftOut; // sub-folders of the folder just listed left out for their names
};

} // namespace

bool hasUnsafeNameChars(const QByteArray &rawName)
{
    // The bytes below 0x80 are the characters they are in any reading; a byte of 0x80 and above
    // is either part of a character or a byte carried as it is.
    const QString name = platform::nameFromBytes(rawName);
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!platform::isHeldByte(name, i) && isUnsafeCodePoint(name[i].unicode()))
            return true;
    }
    return false;
}

QString leftOutText(const QString &path)
{
    return QStringLiteral("\"%1\" was left out: its name holds a control character").arg(path);
}

void listSubFolders(QStringList &folders, bool recurse, const WalkContext &context)
{
    Walk walk(context);
    // Level by level: each level's folders are listed for the next, then every level is
    // appended to the one above it, deepest first, which leaves the list breadth first.
    std::vector<QStringList> levels;
    levels.push_back(walk.subFolders(folders, Walk::Level::Caller));
    while (recurse && !levels.back().isEmpty())
        levels.push_back(walk.subFolders(levels.back(), Walk::Level::Found));
    for (size_t k = levels.size() - 1; k > 0; --k)
        walk.appendFolders(levels[k], levels[k - 1]);
    walk.appendFolders(levels.front(), folders);
}

} // namespace folders
