/*
 * Collects an import run's per-file notes and builds one message from them. Consecutive notes
 * share their path's heading, and the list stops at kMaxShown notes.
 */
#include "app/run_notes.h"

#include <algorithm>

namespace app {

bool RunNotes::anyLoss() const
{
    return std::any_of(m_notes.begin(), m_notes.end(), [](const Note &n) { return n.lostContent; });
}

QString RunNotes::message() const
{
    QString text = QStringLiteral("The import is done. Some files had something to tell:\n");
    QString lastPath;
    const int shown = std::min<int>(int(m_notes.size()), kMaxShown);
    for (int i = 0; i < shown; ++i) {
        const Note &note = m_notes[size_t(i)];
        // A heading is written only when the path changes from the previous note. Notes from one
        // file therefore share a heading only if they were added one after another.
        if (i == 0 || note.path != lastPath)
            text += QStringLiteral("\n%1:\n").arg(note.path);
        lastPath = note.path;
        text += QStringLiteral("    %1\n").arg(note.text);
    }
    if (const int more = int(m_notes.size()) - shown; more > 0)
        text += QStringLiteral("\n... and %1 more.\n").arg(more);
    return text.trimmed();
}

} // namespace app
