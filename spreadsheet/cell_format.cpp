#include "spreadsheet/cell_format.h"

#include <QHash>

#include <deque>
#include <mutex>
#include <shared_mutex>

namespace spreadsheet {

// Found by QHash through argument-dependent lookup, so it lives beside CellFormat.
size_t qHash(const CellFormat &f, size_t seed = 0)
{
    return qHashMulti(seed, f.bold, f.italic, f.underline, f.wrap, int(f.align), f.fontColor,
                      f.fillColor, f.numberFormat);
}

namespace {

struct FormatTable
{
    std::shared_mutex mutex;
    std::deque<CellFormat> formats{CellFormat()};
    QHash<CellFormat, FormatId> ids{{CellFormat(), kDefaultFormat}};
};

FormatTable &table()
{
    static FormatTable t;
    return t;
}

} // namespace

FormatId internFormat(const CellFormat &format)
{
    // Cells come in long runs of one format: the last answer of this thread is tried first.
    thread_local CellFormat lastFormat;
    thread_local FormatId lastId = kDefaultFormat;
    if (format == lastFormat)
        return lastId;
    FormatTable &t = table();
    {
        std::shared_lock lock(t.mutex);
        auto it = t.ids.constFind(format);
        if (it != t.ids.cend()) {
            lastFormat = format;
            return lastId = it.value();
        }
    }
    std::unique_lock lock(t.mutex);
    auto it = t.ids.constFind(format);
    FormatId id;
    if (it != t.ids.cend()) {
        id = it.value();
    } else {
        id = FormatId(t.formats.size());
        t.formats.push_back(format);
        t.ids.insert(format, id);
    }
    lastFormat = format;
    return lastId = id;
}

CellFormat formatOf(FormatId id)
{
    FormatTable &t = table();
    std::shared_lock lock(t.mutex);
    return id < t.formats.size() ? t.formats[id] : CellFormat();
}

} // namespace spreadsheet
