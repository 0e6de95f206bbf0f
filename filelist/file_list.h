#pragma once
// The file list: the ordered entries (each the full path of one file) that the next import
// processes. The list control is the only store of the list; everything reads and changes it
// through these operations. Positions run from 1 to count(); an operation on a position that
// does not exist fails with "Index out of bounds".

#include <QPoint>
#include <QString>

#include <cstdint>

namespace filelist {

// Identifies one entry for as long as it stays in the list; a moved-up entry is a new entry.
using EntryId = std::uint64_t;
constexpr EntryId kNoEntry = 0;

class FileList
{
public:
    virtual ~FileList() = default;

    // Appends `text`, or inserts it as entry `position` (1 ≤ position ≤ count + 1).
    virtual void addEntry(const QString &text, long position = 0) = 0;
    virtual void removeEntry(long position) = 0;
    virtual void clearEntries() = 0;
    virtual long entryCount() const = 0;
    virtual QString entryText(long position) const = 0;
    virtual void setEntryText(long position, const QString &text) = 0;

    // The selected entry's position, 0 when none is selected.
    virtual long selectedIndex() const = 0;
    virtual void select(long position) = 0;
    virtual void scrollToEntry(long position) = 0;
    // The entry under a point of the list's viewport, 0 when none.
    virtual long entryAtPoint(const QPoint &point) const = 0;
    virtual void focusList() = 0;

    virtual EntryId entryAt(long position) const = 0;
    // Where `entry` stands now, 0 when it left the list.
    virtual long positionOf(EntryId entry) const = 0;
};

} // namespace filelist
