#pragma once
// The sample files shipped in the Samples folder next to the program: recorded once in the
// setting Snapshot, added to the list by "Load Sample/Example Files".

#include "filelist/file_list.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"

#include <QString>

#include <functional>

namespace folders {

inline const QString kSampleKey = QStringLiteral("tarnwell");

// A keyed additive shift of the text's UTF-8 bytes; the result holds one character per byte,
// each U+0001 to U+00FF. Yields to the event loop once per byte.
QString encodeText(const QString &text, const QString &key, platform::EventLoop &loop);
QString decodeText(const QString &text, const QString &key, platform::EventLoop &loop);

// Lists `programFolder`/Samples and stores the encoded list of its files as Snapshot.
void saveSampleList(const QString &programFolder, platform::SettingsStore &settings, platform::EventLoop &loop);

// True when some entry's text equals `path` exactly.
bool isInList(const filelist::FileList &list, const QString &path);

struct SampleContext
{
    filelist::FileList &list;
    platform::SettingsStore &settings;
    platform::EventLoop &loop;
    platform::Dialogs &dialogs;
    platform::FileSystem &fileSystem;
    QString programFolder;
    // Opens a folder in the desktop's file manager; false when the desktop could not.
    std::function<bool(const QString &folder)> openFolder;
};

// Appends every recorded sample that still exists and is not listed yet, then offers to open the
// samples folder.
void loadSampleFiles(const SampleContext &context);

} // namespace folders
