#pragma once
// What the opening process and its worker say to each other over the worker's standard input and
// output. A request is the path of a file to open; the answer is the workbook in its compact
// binary form, or why the file could not be opened. A worker says once, before anything else, that
// it has started up, so that what it takes to start is not counted against the first file.
//
//   started:  'R'
//   request:  u32 length, the path in UTF-8
//   answer:   'W', u64 length, the encoded workbook
//          or 'F', u8 kind (OpenerFailureKind), u32 length, the reason in UTF-8

#include "spreadsheet/opener/open_ahead.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace spreadsheet::worker {

// What a worker writes once it has started up, before any answer.
constexpr char kStarted = 'R';
// Whether `buffer` starts with a worker's word that it has started up, which it then leaves.
bool takeStarted(QByteArray &buffer);

QByteArray request(const QString &path);
// The path of a complete request at the start of `buffer`, which it then leaves; nothing while
// the request is still incomplete.
std::optional<QString> takeRequest(QByteArray &buffer);

QByteArray workbookAnswer(const std::string &encoded);
QByteArray failureAnswer(OpenerFailureKind kind, const QString &reason);

// An answer read whole: the workbook, or the failure it reports.
struct Answer
{
    std::shared_ptr<WorkbookModel> workbook;
    OpenerFailureKind failureKind = OpenerFailureKind::Refused;
    QString failure;
};
// The answer at the start of `buffer` once it is complete; nothing before. Throws OpenerFailure
// when the bytes are not an answer.
std::optional<Answer> takeAnswer(QByteArray &buffer);

} // namespace spreadsheet::worker
