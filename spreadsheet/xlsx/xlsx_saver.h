#pragma once
// Saving a workbook as an .xlsx file.
//
// Thread rules: the save runs on the calling thread, which must own the workbook for its
// duration; the sheet parts are deflated on further threads, all finished before saveXlsx returns
// or throws.

#include "platform/file_system.h"
#include "spreadsheet/model/failure.h"
#include "spreadsheet/model/workbook_model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace spreadsheet {

enum class SaveFailureKind {
    NothingToSave,   // the workbook has no sheets
    FolderMissing,
    FolderReadOnly,
    NotAFile,        // the output path names a folder, a device, a pipe, a socket or a link
    ReadOnly,        // the file there may not be written
    WouldReplaceAnInput, // the file there is one the workbook was made from
    WriteFailed,     // the file could not be created, written or put in place
    DiskFull,
    CompressionFailed,
    TooLarge,        // a part grew past what the package can record
};
using SaveFailure = Failure<SaveFailureKind>;

struct SaveSettings
{
    platform::FileSystem *fileSystem = &platform::realFileSystem();
    // ISA-L's deflate level, 0 (fastest) to 3; the default, 1, shrinks XML well and fast.
    int compressionLevel = 1;
    // Every part in the Zip64 form, as parts past 4 GiB are written (for checks of that form).
    bool zip64Parts = false;
    // Files that must never be replaced: those the workbook was made from.
    std::vector<platform::FileIdentity> keep;
};

// What a save could not keep exactly, one line per problem. Some lose what cells hold (a text cut
// to what a cell takes, a link left out); others only how values look (a number format a reader
// would refuse, left out; cells past the most formats a workbook holds taking the closest one).
struct SaveProblems
{
    QStringList contentLost;
    QStringList lookLost;

    QStringList all() const { return contentLost + lookLost; }
    bool isEmpty() const { return contentLost.isEmpty() && lookLost.isEmpty(); }
};

// Writes `workbook` to `path`: every sheet in order with its name and hidden state, values,
// formats, merged areas, hyperlinks, column widths, selected cells and the active sheet. The
// file appears whole or not at all: it is written beside the target and put in its place when
// complete, with the permissions of the file it replaces; after a failure nothing is left behind.
// What the path names is never destroyed by surprise: a folder, a device, a pipe, a link, a
// read-only file or a file in `settings.keep` is refused. Throws SaveFailure. Returns what could not be
// kept exactly (text beyond the 32,767 characters a cell holds, say).
SaveProblems saveXlsx(const WorkbookModel &workbook, const QString &path, const SaveSettings &settings = {});

} // namespace spreadsheet
