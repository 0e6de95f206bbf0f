/*
 * Runs the move and clear commands on a vector-backed list and checks texts, selection, focus,
 * scroll requests and that nothing reaches the reporter.
 */
#include "filelist/list_commands.h"
#include "testing/fakes.h"
#include "testing/vector_file_list.h"

#include <gtest/gtest.h>

using namespace filelist;
using testing_fakes::VectorList;

namespace {

struct MoveCase
{
    const char *name;
    std::vector<QString> before;
    long selected;
    bool up;
    std::vector<QString> after;
    long selectedAfter;
};

TEST(ListCommandsTest, MovesSwapTheSelectedTextWithItsNeighbour)
{
    // At the top or bottom the texts stay and only focus is given. Equal neighbours still go
    // through the insert and remove, ending with the copy selected at 1.
    const MoveCase cases[] = {
        {"up", {"A", "B", "C"}, 2, true, {"B", "A", "C"}, 1},
        {"down", {"A", "B", "C"}, 2, false, {"A", "C", "B"}, 3},
        {"up at the top", {"A", "B", "C"}, 1, true, {"A", "B", "C"}, 1},
        {"down at the bottom", {"A", "B", "C"}, 3, false, {"A", "B", "C"}, 3},
        {"down from last but one", {"A", "B", "C", "D"}, 3, false, {"A", "B", "D", "C"}, 4},
        {"equal neighbours", {"A", "A", "B"}, 2, true, {"A", "A", "B"}, 1},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        VectorList list(c.before);
        list.select(c.selected);
        testing_fakes::RecordingReporter reporter;
        (c.up ? moveSelectedUp : moveSelectedDown)(list, false, reporter);
        EXPECT_EQ(list.texts, c.after);
        EXPECT_EQ(list.selected, c.selectedAfter);
        // Focus is given once, whether the move happened or stopped at an edge.
        EXPECT_EQ(list.focused, 1);
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST(ListCommandsTest, MovedEntryIsANewEntryScrolledIntoView)
{
    VectorList list({"A", "B", "C"});
    const auto moved = list.entryAt(2);
    list.select(2);
    testing_fakes::RecordingReporter reporter;
    moveSelectedUp(list, false, reporter);
    // The original entry was removed after its copy was inserted above, so its id is found
    // nowhere. Only position 1 was scrolled to.
    EXPECT_EQ(list.positionOf(moved), 0);
    EXPECT_EQ(list.shown, std::vector<long>{1});
}

TEST(ListCommandsTest, NothingHappensWhileBusyOrOnAnEmptyList)
{
    testing_fakes::RecordingReporter reporter;
    VectorList list({"A", "B"});
    list.select(2);
    // While busy, every command returns before touching the list, so focus is never given.
    moveSelectedUp(list, true, reporter);
    moveSelectedDown(list, true, reporter);
    clearList(list, true, reporter);
    EXPECT_EQ(list.texts, (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(list.focused, 0);
    VectorList empty({});
    // On an empty list the move stops at the count test, before focus, and clear has nothing to
    // empty.
    moveSelectedUp(empty, false, reporter);
    clearList(empty, false, reporter);
    EXPECT_EQ(empty.focused, 0);
    EXPECT_TRUE(reporter.reports.empty());
    // Not busy, clear removes both entries without asking.
    clearList(list, false, reporter);
    EXPECT_EQ(list.entryCount(), 0);
}

// Nothing is selected after every add, drop and sample load, so this is the common case: the
// move commands then do nothing and report nothing.
TEST(ListCommandsTest, WithNothingSelectedTheMovesDoNothingAndReportNothing)
{
    for (auto command : {&moveSelectedUp, &moveSelectedDown}) {
        VectorList list({"A", "B"});
        testing_fakes::RecordingReporter reporter;
        command(list, false, reporter);
        EXPECT_TRUE(reporter.reports.empty());
        EXPECT_EQ(list.texts, (std::vector<QString>{"A", "B"}));
        EXPECT_EQ(list.focused, 0);
    }
}

} // namespace
