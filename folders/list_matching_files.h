#pragma once
// The files of one folder whose names match a wildcard pattern and that can be opened.

#include <QString>
#include <QStringList>

namespace folders {

// Whether `name` matches `pattern`: "*" any run of characters, "?" one character, letters
// regardless of case. A pattern "*.abc" with a three-letter extension also matches longer
// extensions that begin with it ("*.htm" finds "report.html").
bool matchesPattern(const QString &name, const QString &pattern);

// The bare names of the files of `folder` (hidden ones included, folders not) that match
// `pattern` and that FileExists accepts, sorted by name. No names for a missing folder.
QStringList ListMatchingFiles(const QString &folder, const QString &pattern);

} // namespace folders
