#pragma once
// The files of one folder whose names match a wildcard pattern and that can be opened.

#include "platform/file_system.h"

#include <QString>
#include <QStringList>

namespace folders {

// Whether `name` matches `pattern`: "*" any run of characters, "?" one character, letters
// regardless of case. A pattern "*.abc" with a three-letter extension also matches longer
// extensions that begin with it ("*.htm" finds "report.html").
bool matchesPattern(const QString &name, const QString &pattern);

struct MatchingFiles
{
    QStringList names;   // bare names, sorted by name
    QStringList leftOut; // bare names of matching files left out because they hold a control character
};

// The files of `folder` (hidden ones included, folders not) that match `pattern` and that can be
// opened. A name that is not UTF-8 is carried as platform/file_names.h tells. No names for a
// missing folder; a folder that cannot be read fails.
MatchingFiles listMatchingFiles(const QString &folder, const QString &pattern,
                                platform::FileSystem &fileSystem = platform::realFileSystem());

} // namespace folders
