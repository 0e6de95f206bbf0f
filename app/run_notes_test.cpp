/*
 * Checks three things: notes appear under their file's heading, anyLoss follows the lostContent
 * flags, and only kMaxShown notes are listed, with the remainder given as a count.
 */
#include "app/run_notes.h"

#include <gtest/gtest.h>

using namespace app;

// The window tells a run's notes once, grouped under each file, and says when there were more
// than it shows.
TEST(RunNotesTest, GroupsNotesByFileAndBoundsTheMessage)
{
    RunNotes notes;
    EXPECT_TRUE(notes.isEmpty());
    notes.add("/r/a.htm", "2 rows hidden by the page's styles were kept as hidden rows", false);
    notes.add("/r/a.htm", "1 column hidden by the page's styles was kept as a hidden column", false);
    notes.add("/r/b.htm", "a listed sheet was left out", true);
    EXPECT_TRUE(notes.anyLoss());
    EXPECT_EQ(notes.message(), "The import is done. Some files had something to tell:\n\n"
                               "/r/a.htm:\n"
                               "    2 rows hidden by the page's styles were kept as hidden rows\n"
                               "    1 column hidden by the page's styles was kept as a hidden column\n\n"
                               "/r/b.htm:\n"
                               "    a listed sheet was left out");

    notes.clear();
    // This adds kMaxShown + 3 = 15 notes, each under its own path. Indices 0..11 are listed, so
    // the last heading is /r/11.htm and the message ends with "... and 3 more.".
    for (int i = 0; i < RunNotes::kMaxShown + 3; ++i)
        notes.add(QStringLiteral("/r/%1.htm").arg(i), "note", false);
    EXPECT_FALSE(notes.anyLoss());
    EXPECT_TRUE(notes.message().endsWith(QStringLiteral("/r/%1.htm:\n    note\n\n... and 3 more.").arg(RunNotes::kMaxShown - 1)))
        << notes.message().toStdString();
}
