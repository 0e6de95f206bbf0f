/*
 * Moves the dragged text along the list and removes the selected entry. itemClicked records the
 * selected entry's id. While the button is held, pointerMoved swaps that entry's text with the one
 * under the pointer and scrolls near the band's edges.
 */
#include "filelist/drag_reorder.h"

namespace filelist {

void DragReorder::itemClicked()
{
    const long selected = m_list.selectedIndex();
    m_dragged = selected > 0 ? m_list.entryAt(selected) : kNoEntry;
}

void DragReorder::pointerMoved(long hit, int screenY)
{
    if (!m_buttonHeld || hit <= 0 || m_dragged == kNoEntry)
        return;
    const long dragged = m_list.positionOf(m_dragged);
    if (dragged <= 0)
        return;
    const QString draggedText = m_list.entryText(dragged);
    const QString hitText = m_list.entryText(hit);
    if (hitText == draggedText)
        return;
    m_list.setEntryText(dragged, hitText);
    m_list.setEntryText(hit, draggedText);
    m_list.select(hit);
    // The texts moved but the ids stayed at their positions, so the dragged id must become the one
    // at hit for the next move to carry the same text.
    m_dragged = m_list.entryAt(hit);
    if (screenY < kScrollUpBelowY) {
        if (hit - 1 >= 1)
            m_list.scrollToEntry(hit - 1);
    } else if (screenY >= kScrollDownFromY) {
        if (hit + 1 <= m_list.entryCount())
            m_list.scrollToEntry(hit + 1);
    }
}

void removeSelectedEntry(FileList &list, bool busy)
{
    if (busy || list.entryCount() < 1)
        return;
    const long selected = list.selectedIndex();
    if (selected > 0)
        list.removeEntry(selected);
}

} // namespace filelist
