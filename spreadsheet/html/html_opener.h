#pragma once
// Opening an HTML file as a workbook.

#include "platform/file_system.h"
#include "spreadsheet/html/table_choice.h"
#include "spreadsheet/model/failure.h"
#include "spreadsheet/model/workbook_model.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace spreadsheet {

enum class OpenFailureKind {
    Unreadable,      // missing, a folder, a device or pipe, or the system refused to read it
    TooLarge,        // larger than a file may be, or than the memory free to open it
    NotHtml,         // binary data
    OutsideTheSet,   // a web-page set names no sheet file it may read (set_files.h)
    DoesNotFit,      // the document holds more rows or columns than a sheet
    ParserFailed,
};
// Why a file could not be opened, in words for the user.
using OpenFailure = Failure<OpenFailureKind>;

// Reads the HTML file at `path` into a new workbook named after the file; a workbook saved as a
// web page brings the sheet files it lists, read from its own companion folder only: a listed file
// it may not read is left out and named in the workbook's openNotes() as content lost. Throws OpenFailure.
// `choice` picks the tables placed on each sheet.
std::shared_ptr<WorkbookModel> openHtmlWorkbook(const QString &path,
                                                platform::FileSystem &fileSystem = platform::realFileSystem(),
                                                const TableChoice &choice = TableChoice());

// The same from bytes already read; `fileName` names the workbook and its sheet.
std::shared_ptr<WorkbookModel> workbookFromHtml(const QByteArray &bytes, const QString &fileName);

} // namespace spreadsheet
