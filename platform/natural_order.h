#pragma once
// Names in the order a desktop file manager shows them: letter case ignored, runs of digits
// compared by their value ("file2" before "file10"); names equal that way keep a stable order by
// their bytes.

#include <QByteArray>
#include <QString>

namespace platform {

bool naturalLess(const QString &a, const QByteArray &aBytes, const QString &b, const QByteArray &bBytes);

} // namespace platform
