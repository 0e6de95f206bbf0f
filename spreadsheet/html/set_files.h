#pragma once
// What a web-page set may read besides its main file: only what a spreadsheet writes when it
// saves a workbook as a web page. Those files sit in the main file's companion folder
// (platform/companion_folders.h: "Book1_files", "Book1.files", the localized names), directly
// inside it, under names that are not hidden: the sheet files (HTML text) and the style sheet
// they link. A main file that lists anything else (a key in a hidden folder, a neighbour of the
// main file, a program) is a page posing as a set; what it lists is left out and reported.

#include "platform/file_system.h"
#include "spreadsheet/model/text_hash.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <unordered_set>

namespace spreadsheet {

enum class SetFileKind { Sheet, StyleSheet };

// Where a file a set names may be read from, or why it may not.
struct SetFile
{
    QString path;    // the file's canonical path; empty when it is refused
    QString problem; // why it is refused, in words for the user
    qint64 bytes = 0;
};

// Resolves `address` (as written in the set; relative to the folder `from`, by default the main
// file's) to a file of the companion folder of the set whose main file is `mainPath`. An address
// with a scheme or an absolute path, a component starting with ".", a name of another kind
// (`kind` says which: .htm/.html sheets, .css style sheets), or a file outside the companion
// folder (through a link too) is refused; so is a file that is not there.
SetFile setFile(const QString &mainPath, const QString &address, SetFileKind kind, platform::FileSystem &fileSystem,
                const QString &from = QString());

// Whether the bytes of a sheet file, decoded to UTF-8, are text: no NUL or other control
// characters but the white space and escape that pages hold.
bool isHtmlText(const QByteArray &utf8);

// The names of the folders inside folders, each folder listed once and listed again only once
// it has changed: every file of a folder of a thousand pages would otherwise look up each
// companion folder name in turn (two dozen failed lookups a file, a twentieth of a run's time),
// where one look at the folder now does. Safe to share between threads.
class FolderNames
{
public:
    using Names = std::unordered_set<QString, TextHash, TextEqual>;
    static constexpr size_t kMaxFolders = 4096; // remembered at once
    explicit FolderNames(platform::FileSystem &fileSystem = platform::realFileSystem()) : m_fileSystem(fileSystem) {}
    // The names of the folders in `folder`, case folded; null when it cannot be listed in full.
    std::shared_ptr<const Names> in(const QString &folder);

private:
    struct Listed
    {
        platform::FileStamp stamp; // the folder's when it was listed
        std::shared_ptr<const Names> names;
    };
    platform::FileSystem &m_fileSystem;
    std::mutex m_mutex;
    TextMap<Listed> m_listed; // by folder
};

// The bytes a set with the main file `mainPath` can read at most: the main file and the sheet
// files and style sheets in its companion folders. Only sizes are looked up, never content; for
// an ordinary page without a companion folder, its own size. Limits on opening a file grow with it.
// With `folders`, a companion folder is looked for only where the folder's listing names it.
qint64 webPageSetBytes(const QString &mainPath, platform::FileSystem &fileSystem = platform::realFileSystem(),
                       FolderNames *folders = nullptr);

} // namespace spreadsheet
