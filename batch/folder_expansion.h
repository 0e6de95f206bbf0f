#pragma once
// Turns a folder argument into the files it holds: folder by folder, breadth first, names
// sorted, names beginning with "~" or "." skipped. A three-letter extension also takes longer
// extensions that begin with it ("htm" takes ".html").

#include <QString>
#include <QStringList>

namespace batch {

QStringList expandFolder(const QString &folder, const QString &extension);

} // namespace batch
