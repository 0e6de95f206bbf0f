#pragma once
// Where the member files of a workbook saved as a web page come from: the files in the set's
// folder on disk, or the parts of a single-file page. The set's reader asks by address, as the
// main file and the sheet files write them, and never learns which of the two it reads.

#include <QByteArray>
#include <QString>

namespace spreadsheet {

class SetMembers
{
public:
    virtual ~SetMembers() = default;

    // The member `address` names, written in the member `from` (empty: in the main file); the
    // empty text when the address names none of the set's files.
    virtual QString locate(const QString &address, const QString &from = QString()) = 0;

    // The text of `member` (as locate gave it) in UTF-8, when it holds at most `maxBytes`.
    // Throws OpenFailure.
    virtual QByteArray readUtf8(const QString &member, qint64 maxBytes) = 0;

    // Where the members live, for messages: "the workbook's folder".
    virtual QString place() const = 0;
};

} // namespace spreadsheet
