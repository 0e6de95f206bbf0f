/*
 * Scripts click, press, move and release sequences against a vector-backed list, then checks the
 * resulting texts, selection and scroll requests.
 */
#include "filelist/drag_reorder.h"
#include "testing/vector_file_list.h"

#include <gtest/gtest.h>

#include <vector>

using namespace filelist;

namespace {

using testing_fakes::VectorList;

// Any row from 305 to 364 lies between the scroll-up and scroll-down limits.
const int kMiddle = 330; // inside the band: no scrolling

TEST(DragReorderTest, OneJumpSwapsTwoEntriesAndSlowMovesCarryTheEntryAlong)
{
    VectorList jump({"A", "B", "C", "D", "E"});
    DragReorder d(jump);
    jump.select(1);
    d.itemClicked();
    d.buttonPressed();
    d.pointerMoved(5, kMiddle);
    EXPECT_EQ(jump.texts, (std::vector<QString>{"E", "B", "C", "D", "A"}));
    EXPECT_EQ(jump.selected, 5);

    VectorList slow({"A", "B", "C", "D", "E"});
    DragReorder s(slow);
    slow.select(1);
    s.itemClicked();
    s.buttonPressed();
    // Trace: hit 1 is the dragged entry itself and the repeated hit 2 finds equal text, so both do
    // nothing. Hits 2, 3, 4 and 5 each swap A one place further, ending with B C D E A.
    for (long hit : {1, 2, 2, 3, 4, 5})
        s.pointerMoved(hit, kMiddle);
    EXPECT_EQ(slow.texts, (std::vector<QString>{"B", "C", "D", "E", "A"}));
}

TEST(DragReorderTest, NothingMovesWithoutAHeldButtonOverEqualTextsOrWithoutADraggedEntry)
{
    VectorList list({"A", "A", "B"});
    DragReorder d(list);
    d.buttonPressed();
    d.pointerMoved(3, kMiddle); // nothing clicked yet
    list.select(1);
    d.itemClicked();
    d.pointerMoved(2, kMiddle); // equal text
    EXPECT_EQ(list.texts, (std::vector<QString>{"A", "A", "B"}));
    EXPECT_EQ(list.selected, 1);
    d.buttonReleased();
    d.pointerMoved(3, kMiddle);
    EXPECT_EQ(list.texts, (std::vector<QString>{"A", "A", "B"}));
    d.buttonPressed(); // a press on an empty area drags the entry clicked last
    // The click before the release left the first A's id recorded, so entries 1 and 3 swap.
    d.pointerMoved(3, kMiddle);
    EXPECT_EQ(list.texts, (std::vector<QString>{"B", "A", "A"}));
}

TEST(DragReorderTest, EntryThatLeftTheListIsNotDragged)
{
    VectorList list({"A", "B", "C"});
    DragReorder d(list);
    list.select(1);
    d.itemClicked();
    // Removing entry 1 ends the clicked entry's identity, so positionOf gives 0 and pointerMoved
    // returns before any swap.
    list.removeEntry(1);
    d.buttonPressed();
    d.pointerMoved(2, kMiddle);
    EXPECT_EQ(list.texts, (std::vector<QString>{"B", "C"}));
}

TEST(DragReorderTest, ScreenBandDecidesTheScrolling)
{
    struct Case
    {
        int screenY;
        long from, to;
        std::vector<long> shown;
    };
    // 304 scrolls to hit − 1 and 365 to hit + 1, while 305 and 364 lie inside the band. Going from
    // 2 to 1 at 304 would need entry 0, and going from 1 to 5 at 365 would need entry 6 of five,
    // so neither scrolls.
    const Case cases[] = {
        {304, 1, 3, {2}}, {305, 1, 3, {}}, {364, 1, 3, {}}, {365, 1, 3, {4}},
        {304, 2, 1, {}},  // first entry: nothing above
        {365, 1, 5, {}},  // last entry: nothing below
    };
    for (const Case &c : cases) {
        VectorList list({"A", "B", "C", "D", "E"});
        DragReorder d(list);
        list.select(c.from);
        d.itemClicked();
        d.buttonPressed();
        d.pointerMoved(c.to, c.screenY);
        EXPECT_EQ(list.shown, c.shown) << c.screenY << " " << c.to;
    }
}

TEST(DragReorderTest, DeleteRemovesTheSelectedEntryUnlessBusy)
{
    VectorList list({"1", "2", "3", "4", "5"});
    list.select(3);
    removeSelectedEntry(list, true);
    EXPECT_EQ(list.entryCount(), 5);
    removeSelectedEntry(list, false);
    EXPECT_EQ(list.texts, (std::vector<QString>{"1", "2", "4", "5"}));
    VectorList empty({});
    removeSelectedEntry(empty, false);
    EXPECT_EQ(empty.entryCount(), 0);
}

} // namespace
