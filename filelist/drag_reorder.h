#pragma once
// Reordering the list by dragging: a click marks the dragged entry, and while a button is held,
// moving over another entry swaps the two texts, so the dragged path travels with the pointer.
// Near the top or the bottom of the screen the list scrolls to show the neighbour.

#include "filelist/file_list.h"

namespace filelist {

// Screen rows (pixels) of the auto-scroll band: above it the list scrolls up, from its end on
// down. The band is in screen coordinates and does not follow the window.
constexpr int kScrollUpBelowY = 305;
constexpr int kScrollDownFromY = 365;

class DragReorder
{
public:
    explicit DragReorder(FileList &list) : m_list(list) {}

    // An entry was clicked: it becomes the dragged entry.
    void itemClicked();
    void buttonPressed() { m_buttonHeld = true; }
    void buttonReleased() { m_buttonHeld = false; }
    // The pointer moved over the list while `hit` (0: none) was under it, at screen row `screenY`.
    void pointerMoved(long hit, int screenY);


private:
    FileList &m_list;
    bool m_buttonHeld = false;
    EntryId m_dragged = kNoEntry;
};

// The Delete key and a double-click: remove the selected entry unless the program is busy.
void removeSelectedEntry(FileList &list, bool busy);

} // namespace filelist
