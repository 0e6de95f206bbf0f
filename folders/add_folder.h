#pragma once
// "Add All HTML Files In Folder" and dropped folders: every matching file of a folder tree
// appended to the list.

#include "filelist/file_list.h"
#include "folders/folder_walk.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

#include <functional>

namespace folders {

inline const QString kAddFolderLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton4_Click");
inline const QString kExtensionPrompt = QStringLiteral("Enter file extension to load:\r\r"
                                                       "(* for all files, txt for all txt files, doc for all doc "
                                                       "files, etc.)");
inline const QString kFolderInstruction = QStringLiteral("Please select folder:");

// The step that tells of a matching file left out because its name holds a control character.
constexpr int kLeftOutStatement = 124;

// Runs one numbered step of a folder command: under the command's guard, or on its own.
using StepRunner = std::function<void(int statement, const std::function<void()> &step)>;

// Hands `append`, for each folder of `folderList` in order, its files matching `pattern`,
// skipping names that begin with "~" and files whose attributes are exactly hidden + archive. A
// matching file whose name holds a control character is left out, and step kLeftOutStatement
// fails naming it. The companion folder of a page handed over is skipped with all below it
// (page_folders.h); `folderList` runs level by level, as listSubFolders leaves it.
void appendFolderFiles(const QStringList &folderList, const QString &pattern, platform::FileSystem &fileSystem,
                       const StepRunner &run, const std::function<void(const QString &path)> &append);

// A folder given by the user, expanded as "Add All HTML Files In Folder" expands it: the paths
// of its matching files and those of every folder below it, without a guard of its own. Files
// and folders left out for their names are told to the walk's reporter.
QStringList filesInFolderTree(const QString &folder, const QString &pattern, const WalkContext &walk);

struct FolderCommandContext
{
    filelist::FileList &list;
    platform::Dialogs &dialogs;
    platform::SettingsStore &settings;
    WalkContext walk;
    // Sets the main window's pointer (11 while busy, 0 after).
    std::function<void(int pointer)> setMousePointer;
};

void addFolder(const FolderCommandContext &context);

// Files and folders dropped on the list: a file is appended as it is, a folder adds all its files
// and those below it.
void dropPaths(const QStringList &paths, filelist::FileList &list, const WalkContext &walk);

} // namespace folders
