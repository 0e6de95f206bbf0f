/*
 * Implements the file list over two parallel vectors, texts and ids, which stay the same length
 * and are addressed by 1-based positions. Each added entry takes a fresh id from a counter, so an
 * id keeps naming its entry while positions shift; positionOf maps an id back to its position and
 * returns 0 when the id is not found. Bad positions throw RuntimeFailure, while scrolls and focus
 * requests are only recorded for tests to inspect.
 */
#pragma once
// The file list as plain vectors, for tests of the list commands.

#include "filelist/file_list.h"
#include "core/guarded_procedure.h"

#include <vector>

namespace testing_fakes {

// The list as plain vectors, recording what was scrolled into view.
class VectorList : public filelist::FileList
{
public:
    explicit VectorList(std::vector<QString> texts)
    {
        for (const auto &t : texts)
            addEntry(t);
    }
    void check(long p) const
    {
        if (p < 1 || p > entryCount())
            throw platform::RuntimeFailure("Index out of bounds");
    }
    // Position 0 appends; any other position must lie in 1..count+1. With 3 entries, position 4
    // appends and position 1 inserts at the front.
    void addEntry(const QString &text, long position = 0) override
    {
        if (position != 0 && (position < 1 || position > entryCount() + 1))
            throw platform::RuntimeFailure("Index out of bounds");
        const auto at = position >= 1 ? size_t(position - 1) : texts.size();
        texts.insert(texts.begin() + long(at), text);
        ids.insert(ids.begin() + long(at), next++);
    }
    void removeEntry(long p) override
    {
        check(p);
        texts.erase(texts.begin() + p - 1);
        ids.erase(ids.begin() + p - 1);
        // Any removal clears the selection to 0, even when the removed entry was not the selected
        // one.
        selected = 0;
    }
    void clearEntries() override { texts.clear(), ids.clear(), selected = 0; }
    long entryCount() const override { return long(texts.size()); }
    QString entryText(long p) const override { return check(p), texts[size_t(p - 1)]; }
    void setEntryText(long p, const QString &t) override { check(p), texts[size_t(p - 1)] = t; }
    long selectedIndex() const override { return selected; }
    void select(long p) override { check(p), selected = p; }
    void scrollToEntry(long p) override { check(p), shown.push_back(p); }
    long entryAtPoint(const QPoint &) const override { return 0; }
    void focusList() override { ++focused; }
    filelist::EntryId entryAt(long p) const override { return check(p), ids[size_t(p - 1)]; }
    long positionOf(filelist::EntryId id) const override
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return long(i + 1);
        return 0;
    }

    std::vector<QString> texts;
    std::vector<filelist::EntryId> ids;
    std::vector<long> shown;
    long selected = 0;
    int focused = 0;
    // Ids start at 1 and are never reused, not even after clearEntries.
    filelist::EntryId next = 1;
};

} // namespace testing_fakes
