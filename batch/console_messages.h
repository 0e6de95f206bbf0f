#pragma once
// The words tabulon-batch writes to standard error, in the form command-line tools use: one line
// per message, "tabulon-batch: PATH: reason" for a file, "tabulon-batch: warning: ..." for a
// warning, and a summary of the run on the last line. Texts that come from a file (its name, a
// sheet name, a number format) reach the terminal with their control characters escaped, so that
// a file cannot clear the screen or rewrite a line.

#include <QString>

namespace batch {

inline const QString kProgramName = QStringLiteral("tabulon-batch");

// `text` on one line: line breaks become spaces, other control characters, and the bytes of a
// file name that are not UTF-8 (file_names.h), are written as \xNN.
QString oneLine(const QString &text);

// Why a file failed, from the description of the failed step: the spreadsheet's own wording
// ("Open method of Workbooks class failed: ") and the file's quoted path are left out, since the
// message names the file first. "Open method of Workbooks class failed: \"/a.htm\" could not be
// opened: the file does not exist" becomes "could not be opened: the file does not exist".
QString fileFailureReason(const QString &description, const QString &path);

// "tabulon-batch: PATH: reason", or "tabulon-batch: reason" without a path.
QString errorLine(const QString &path, const QString &reason);
// "tabulon-batch: warning: PATH: text", or without a path.
QString warningLine(const QString &path, const QString &text);

// "Imported 298 of 300 files into OUT.xlsx (2 failed)".
QString summaryLine(long imported, long total, const QString &output);

} // namespace batch
