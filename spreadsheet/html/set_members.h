#pragma once
// Where the member files of a workbook saved as a web page come from: the files in the set's
// companion folder on disk (set_files.h), or the parts of a single-file page. The set's reader
// asks by address, as the main file and the sheet files write them, and never learns which of the
// two it reads.

#include "spreadsheet/html/set_files.h"

#include <QByteArray>
#include <QString>

namespace spreadsheet {

class SetMembers
{
public:
    virtual ~SetMembers() = default;

    // The member `address` names, written in the member `from` (empty: in the main file): its
    // `path` names it to readUtf8, or is empty with the `problem` that keeps it out of the set.
    virtual SetFile locate(const QString &address, SetFileKind kind, const QString &from = QString()) = 0;

    // The text of `member` (a `path` locate gave) in UTF-8, when it holds at most `maxBytes`.
    // Throws OpenFailure.
    virtual QByteArray readUtf8(const QString &member, qint64 maxBytes) = 0;
};

} // namespace spreadsheet
