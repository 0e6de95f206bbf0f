/*
 * Fills the file list from a folder tree. addFolder asks for an extension and a folder, and stores
 * both answers in the settings. It then expands the folder with listSubFolders and passes each
 * folder's matching files to the list, running every numbered step under one guard.
 * filesInFolderTree and dropPaths run the same appendFolderFiles, but with a step runner that
 * swallows failures, except for the report of a left-out name. Each page that is handed over is
 * noted, so its companion folder, met later in the breadth-first list, is skipped.
 */
#include "folders/add_folder.h"

#include "filelist/path_fix.h"
#include "folders/list_matching_files.h"
#include "folders/page_folders.h"
#include "core/guarded_procedure.h"
#include "core/mouse_pointer.h"

#include <QDir>

namespace folders {

namespace {

constexpr int kHiddenArchive = platform::AttributeHidden | platform::AttributeArchive;

// Entries end in a separator, the form listSubFolders expects; appendFolderFiles chops that
// separator off again before joining names.
QStringList startFolderList(const QString &folder) { return {folder + QDir::separator()}; }

} // namespace

void appendFolderFiles(const QStringList &folderList, const QString &pattern, platform::FileSystem &fileSystem,
                       const StepRunner &run, const std::function<void(const QString &path)> &append)
{
    // The list runs level by level, so a page is always met before the folders beside it.
    PageFolders pageFolders;
    for (const QString &entry : folderList) {
        if (pageFolders.belongsToPage(entry))
            continue;
        QString folder;
        run(120, [&] { folder = entry.chopped(1); });
        MatchingFiles files;
        run(122, [&] { files = listMatchingFiles(folder, pattern, fileSystem); });
        for (const QString &name : files.leftOut)
            run(kLeftOutStatement, [&] { throw platform::RuntimeFailure(leftOutText(folder + QDir::separator() + name)); });
        for (const QString &name : files.names) {
            bool skip = false;
            run(126, [&] { skip = name.startsWith(u'~'); });
            if (skip)
                continue;
            QString path;
            run(128, [&] { path = folder + QDir::separator() + name; });
            run(132, [&] {
                // An existing file, not a folder, whose attributes are not exactly hidden + archive.
                const platform::PathInfo info = fileSystem.pathInfo(path);
                const std::optional<int> attributes = platform::attributesOf(path, info);
                if (info.exists() && !info.isFolder() && attributes && *attributes != kHiddenArchive) {
                    // With the chosen folder "/", the entry is "//", the folder becomes "/", and
                    // the joined path "//a.htm" is turned into "/a.htm" here.
                    append(filelist::fixDoubleSeparators(path));
                    // Only pages actually handed to append are noted, so a page that the pattern
                    // misses leaves its companion folder to be walked like any other.
                    pageFolders.notePage(path);
                }
            });
        }
    }
}

void addFolder(const FolderCommandContext &c)
{
    core::GuardedProcedure g(c.walk.reporter, kAddFolderLocation);
    QString answer;
    g.step(100, [&] {
        answer = c.dialogs.inputBox(kExtensionPrompt, c.settings.readSetting(QStringLiteral("Extension"),
                                                                            QStringLiteral("htm")));
        // An empty answer means cancel, so the stored extension stays as it was.
        if (!answer.isEmpty())
            c.settings.writeSetting(QStringLiteral("Extension"), answer);
    });
    // Both cancels return before the hourglass is set, so the pointer is never touched when the
    // user backs out.
    if (g.test(102, [&] { return answer.isEmpty(); }, core::IfFailed::TakeElse))
        return;
    QString chosen;
    g.step(104, [&] {
        chosen = c.dialogs.browseForFolder(kFolderInstruction,
                                           c.settings.readSetting(QStringLiteral("LastFolder"), QString()));
    });
    if (g.test(106, [&] { return chosen.isEmpty(); }, core::IfFailed::TakeElse))
        return;
    QString lastFolder;
    g.step(333, [&] { lastFolder = chosen; });
    g.step(334, [&] { c.settings.writeSetting(QStringLiteral("LastFolder"), lastFolder); });
    g.step(112, [&] { c.setMousePointer(core::PointerHourglass); });
    QStringList folderList;
    g.step(114, [&] { folderList = startFolderList(chosen); });
    g.step(116, [&] { listSubFolders(folderList, true, c.walk); });
    appendFolderFiles(
        folderList, QStringLiteral("*.") + answer, c.walk.fileSystem,
        [&](int statement, const std::function<void()> &step) { g.step(statement, step); },
        [&](const QString &path) { c.list.addEntry(path); });
    g.step(136, [&] { c.setMousePointer(core::PointerDefault); });
}

namespace {

// Steps without a guard of their own: a path that vanished meanwhile, or a file that cannot be
// tested, is left out.
void runQuietly(int, const std::function<void()> &step)
{
    try {
        step();
    } catch (const core::Abandoned &) {
        // Abandoned is passed on so that a run given up still ends; any other failure drops only
        // this one step, and the number is ignored.
        throw;
    } catch (...) {
    }
}

// As runQuietly, but a file left out for its name is told all the same: nothing is lost in
// silence.
StepRunner quietButTelling(const WalkContext &walk)
{
    return [&walk](int statement, const std::function<void()> &step) {
        if (statement != kLeftOutStatement)
            return runQuietly(statement, step);
        // A fresh guard for each told name sends the report to the walk's reporter under the
        // add-folder location.
        core::GuardedProcedure(walk.reporter, kAddFolderLocation).step(statement, step);
    };
}

} // namespace

QStringList filesInFolderTree(const QString &folder, const QString &pattern, const WalkContext &walk)
{
    QStringList folderList = startFolderList(folder);
    // listSubFolders reports left-out folder names through its own guard; only the file steps are
    // run through the quiet runner.
    listSubFolders(folderList, true, walk);
    QStringList files;
    appendFolderFiles(folderList, pattern, walk.fileSystem, quietButTelling(walk),
                      [&](const QString &path) { files << path; });
    return files;
}

void dropPaths(const QStringList &paths, filelist::FileList &list, const WalkContext &walk)
{
    for (const QString &path : paths) {
        // Anything that is not a folder is added as given, whatever its extension.
        const bool folder = walk.fileSystem.pathInfo(path).isFolder();
        if (!folder) {
            runQuietly(0, [&] { list.addEntry(path); });
            continue;
        }
        // Folders take every file ("*.*"), not the remembered extension; a path dropped twice is
        // added twice.
        for (const QString &file : filesInFolderTree(path, QStringLiteral("*.*"), walk))
            runQuietly(0, [&] { list.addEntry(file); });
    }
}

} // namespace folders
