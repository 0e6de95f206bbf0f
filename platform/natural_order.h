#pragma once
// Names in the order a desktop file manager shows them: the user's collation (accents and
// scripts where a reader expects them, "Émile" beside "Emma" and not after "Zoe"), letter case
// ignored, runs of digits compared by their value ("file2" before "file10"); names equal that
// way keep a stable order by their bytes. Qt's QCollator (ICU) does the comparing, with the
// rules file managers use.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

namespace platform {

// The positions of `names` in that order; `bytes` holds each name's stored bytes, for ties.
std::vector<std::size_t> fileManagerOrder(const std::vector<QString> &names, const std::vector<QByteArray> &bytes);

} // namespace platform
