#pragma once
// Expanding a folder list to every folder below its entries, level by level.

#include "core/error_report.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"

#include <QByteArray>
#include <QStringList>

namespace folders {

inline const QString kWalkLocation = QStringLiteral("Morvidge2021/08/31.AddFolder.GetSubDirectories2016");

// The longest path, in bytes, that the walk descends into.
constexpr int kMaxPathBytes = 4096;

struct WalkContext
{
    platform::FileSystem &fileSystem;
    platform::EventLoop &loop;
    core::ErrorReporter &reporter;
};

// True when a name holds a control character (below 32, or 127 to 159), which the list and the
// messages cannot show. Bytes that are not UTF-8 are carried (platform/file_names.h) and are not
// unsafe.
bool hasUnsafeNameChars(const QByteArray &rawName);

// The report of a file or folder left out because of its name.
QString leftOutText(const QString &path);

// Extends `folders` (each entry a folder path ending in "/") with every sub-folder of its entries,
// breadth first: all folders of depth 1 in the order of their parents, then depth 2, and so on;
// with `recurse` false only depth 1. Sub-folders come in name order. A folder whose sub-folders
// cannot be listed (no access, vanished) is removed from the list without a message. A folder
// reached a second time (through a link) is neither added again nor walked again. A sub-folder
// whose name holds a control character is left out with its subtree, and reported.
void listSubFolders(QStringList &folders, bool recurse, const WalkContext &context);

} // namespace folders
