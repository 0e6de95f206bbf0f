#include "filelist/drag_reorder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace filelist;

namespace {

// The list as plain vectors, recording what was scrolled into view.
class VectorList : public FileList
{
public:
    explicit VectorList(std::vector<QString> texts)
    {
        for (const auto &t : texts)
            Add(t);
    }
    void Add(const QString &text, long position = 0) override
    {
        const auto at = position >= 1 ? size_t(position - 1) : texts.size();
        texts.insert(texts.begin() + long(at), text);
        ids.insert(ids.begin() + long(at), next++);
    }
    void Remove(long p) override
    {
        texts.erase(texts.begin() + p - 1);
        ids.erase(ids.begin() + p - 1);
        selected = 0;
    }
    void Clear() override { texts.clear(), ids.clear(), selected = 0; }
    long Count() const override { return long(texts.size()); }
    QString Text(long p) const override { return texts[size_t(p - 1)]; }
    void setText(long p, const QString &t) override { texts[size_t(p - 1)] = t; }
    long selectedIndex() const override { return selected; }
    void select(long p) override { selected = p; }
    void EnsureVisible(long p) override { shown.push_back(p); }
    long HitTest(const QPoint &) const override { return 0; }
    void SetFocus() override {}
    EntryId entryAt(long p) const override { return ids[size_t(p - 1)]; }
    long positionOf(EntryId id) const override
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return long(i + 1);
        return 0;
    }

    std::vector<QString> texts;
    std::vector<EntryId> ids;
    std::vector<long> shown;
    long selected = 0;
    EntryId next = 1;
};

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
    d.pointerMoved(3, kMiddle);
    EXPECT_EQ(list.texts, (std::vector<QString>{"B", "A", "A"}));
}

TEST(DragReorderTest, EntryThatLeftTheListIsNotDragged)
{
    VectorList list({"A", "B", "C"});
    DragReorder d(list);
    list.select(1);
    d.itemClicked();
    list.Remove(1);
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
    EXPECT_EQ(list.Count(), 5);
    removeSelectedEntry(list, false);
    EXPECT_EQ(list.texts, (std::vector<QString>{"1", "2", "4", "5"}));
    VectorList empty({});
    removeSelectedEntry(empty, false);
    EXPECT_EQ(empty.Count(), 0);
}

} // namespace
