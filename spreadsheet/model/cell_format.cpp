/*
 * Interns cell formats in one process-wide table: a deque indexed by id plus a hash from format to
 * id, both seeded with the default format at id 0. internFormat first tries a small per-thread
 * cache, then looks the format up under a shared lock, and only then takes the exclusive lock to
 * add it. formatOf reads under the shared lock. Also splits a number format into its
 * semicolon-separated sections.
 */
#include "spreadsheet/model/cell_format.h"
#include "spreadsheet/model/text_hash.h"

#include <QHash>

#include <array>
#include <deque>
#include <mutex>
#include <shared_mutex>

namespace spreadsheet {

// Found by QHash through argument-dependent lookup, so it lives beside CellFormat. The number
// format's text goes through TextHash (text_hash.h says why).
size_t qHash(const CellFormat &f, size_t seed = 0)
{
    // Every field that operator== compares is hashed, so equal formats always hash equal.
    return qHashMulti(seed, f.bold, f.italic, f.underline, f.wrap, int(f.align), f.fontColor,
                      f.fillColor, TextHash{}(f.numberFormat));
}

namespace {

struct FormatTable
{
    std::shared_mutex mutex;
    // A format's id is its index here.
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
    // Table columns repeat a handful of formats row after row: this thread's last answers are
    // tried first.
    struct Recent
    {
        CellFormat format;
        FormatId id = kDefaultFormat;
    };
    // The cache is per thread and needs no lock. Its unfilled slots hold the default format with
    // kDefaultFormat, which is a true pairing, so they can never give a wrong id. Slots are
    // replaced round-robin.
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t replaceNext = 0;
    for (const Recent &r : recent) {
        if (r.format == format)
            return r.id;
    }
    const auto remember = [&](FormatId id) {
        recent[replaceNext] = {format, id};
        replaceNext = (replaceNext + 1) % recent.size();
        return id;
    };
    FormatTable &t = table();
    {
        std::shared_lock lock(t.mutex);
        auto it = t.ids.constFind(format);
        if (it != t.ids.cend())
            return remember(it.value());
    }
    // The lookup is repeated because another thread may add the same format between the two locks;
    // without it, that format would get two ids.
    std::unique_lock lock(t.mutex);
    auto it = t.ids.constFind(format);
    if (it != t.ids.cend())
        return remember(it.value());
    const auto id = FormatId(t.formats.size());
    t.formats.push_back(format);
    t.ids.insert(format, id);
    return remember(id);
}

CellFormat formatOf(FormatId id)
{
    FormatTable &t = table();
    std::shared_lock lock(t.mutex);
    return id < t.formats.size() ? t.formats[id] : CellFormat();
}

// Characters are copied into the current section, quotes and backslashes included. For example
// `0\;0;"a;b"` splits into `0\;0` and `"a;b"`. A trailing backslash is kept as a plain character,
// and empty input gives one empty section.
QStringList numberFormatSections(QStringView numberFormat)
{
    QStringList sections{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < numberFormat.size(); ++i) {
        const QChar c = numberFormat[i];
        if (c == u'\\' && !quoted && i + 1 < numberFormat.size()) {
            sections.back() += c;
            sections.back() += numberFormat[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted)
            sections.append(QString());
        else
            sections.back() += c;
    }
    return sections;
}

} // namespace spreadsheet
