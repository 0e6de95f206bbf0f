#pragma once
// The one failure type of the platform interfaces: a kind the caller can branch on, the text the
// user reads, and, for the failures that carry one, the number the user's report shows. The
// named classes below only fix the kind at the throw site; callers catch Failure, or a named
// class when they handle only that kind.

#include "platform/file_names.h"

#include <QString>

#include <stdexcept>

namespace platform {

enum class FailureKind {
    Runtime,    // a failure of the program's own making ("Index out of bounds")
    Automation, // a member of the spreadsheet application failed
    Dialog,     // a dialog failed with a numbered error
    // Files, as the file system reports them:
    FileMissing,
    NotAFile,   // a folder, a device, a pipe or a socket
    FileTooLarge,
    FileUnreadable,
    FileUnwritable,
    DiskFull,
};

class Failure : public std::runtime_error
{
public:
    // The text is kept as bytes that give it back whole, a file name's bytes that are not UTF-8
    // included (file_names.h).
    Failure(FailureKind kind, const QString &text, int number = 0)
        : std::runtime_error(nameBytes(text).toStdString()), m_kind(kind), m_number(number)
    {
    }
    FailureKind kind() const { return m_kind; }
    QString text() const { return nameFromBytes(QByteArray(what())); }
    int number() const { return m_number; }

private:
    FailureKind m_kind;
    int m_number;
};

// A failure of the program's own making, worded as the user reads it ("Object variable not set").
class RuntimeFailure : public Failure
{
public:
    explicit RuntimeFailure(const QString &description) : Failure(FailureKind::Runtime, description) {}
};

} // namespace platform
