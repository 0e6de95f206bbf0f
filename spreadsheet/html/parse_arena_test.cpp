/*
 * Checks that pieces are aligned and keep their contents under random sizes and frees. It also
 * checks which recently freed pieces come back and at what size, and that a second release of a
 * piece changes nothing. Last, it checks how much memory parsing a large table holds against the
 * page's size.
 */
#include "spreadsheet/html/parse_arena.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using spreadsheet::ParseArena;

TEST(ParseArenaTest, PiecesAreAlignedAndNeverOverlap)
{
    ParseArena arena;
    std::mt19937 random(7);
    struct Taken
    {
        unsigned char *at;
        std::size_t size;
        unsigned char mark;
    };
    std::vector<Taken> kept;
    for (int i = 0; i < 20000; ++i) {
        // Every 997th piece is 300000 bytes, above kBlockSize / 4 (262144), so it gets its own
        // block; the rest span listed (up to 64) and unlisted sizes.
        const std::size_t size = i % 997 == 0 ? 300000 : 1 + random() % 90;
        auto *piece = static_cast<unsigned char *>(arena.allocate(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(piece) % ParseArena::kAlignment, 0u);
        const auto mark = static_cast<unsigned char>(i);
        std::memset(piece, mark, size);
        // Free about a third of them at once, as the parser does with its scratch buffers.
        if (random() % 3 == 0)
            arena.release(piece);
        else
            kept.push_back({piece, size, mark});
    }
    // A kept piece still holding its own mark shows that no later piece, reused ones included,
    // overlapped it.
    for (const Taken &taken : kept) {
        for (std::size_t k = 0; k < taken.size; ++k)
            ASSERT_EQ(taken.at[k], taken.mark);
    }
}

// Which pieces freed are used again: `freed` counts back from the newest piece taken (0: the
// last one) before a piece of `size` is asked for.
struct ReuseCase
{
    const char *name;
    int freed;
    std::size_t size;
    std::size_t askedSize;
    bool reused;
};

class ParseArenaReuseTest : public testing::TestWithParam<ReuseCase> {};

TEST_P(ParseArenaReuseTest, RecentPiecesFreedAreUsedAgain)
{
    const ReuseCase &c = GetParam();
    ParseArena arena;
    std::vector<void *> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(arena.allocate(c.size));
    // freed 0 is the sixth piece and 5 the first, which four later allocations have pushed out of
    // the ring.
    void *freed = taken[taken.size() - 1 - size_t(c.freed)];
    arena.release(freed);
    // bytesHeld unchanged shows that the piece came from the arena's existing room and not from a
    // new block.
    const std::size_t before = arena.bytesHeld();
    EXPECT_EQ(arena.allocate(c.askedSize) == freed, c.reused) << c.name;
    EXPECT_EQ(arena.bytesHeld(), before);
}

// "the smallest size" asks 1 and then 3, both rounding to kAlignment, so one list serves; at 24
// against 32, the lists differ; 200 is above 64 and not at the block's end, so it is dropped; 24
// at the end is asked back as 40, which fits where the end was moved back to.
INSTANTIATE_TEST_SUITE_P(Cases, ParseArenaReuseTest,
                         testing::Values(ReuseCase{"the last piece", 0, 24, 24, true},
                                         ReuseCase{"the last piece, asked larger", 0, 24, 40, true},
                                         ReuseCase{"two before the last", 2, 24, 24, true},
                                         ReuseCase{"two before, asked for another size", 2, 24, 32, false},
                                         ReuseCase{"too long ago", 5, 24, 24, false},
                                         ReuseCase{"too large to be listed", 2, 200, 200, false},
                                         ReuseCase{"the smallest size", 1, 1, 3, true}),
                         [](const testing::TestParamInfo<ReuseCase> &info) { return "case" + std::to_string(info.index); });

TEST(ParseArenaTest, APieceFreedTwiceIsListedOnce)
{
    ParseArena arena;
    void *a = arena.allocate(16);
    arena.allocate(16);
    arena.release(a);
    // The ring entry was cleared by the first release, so this call finds nothing and the list
    // holds a once.
    arena.release(a);
    void *first = arena.allocate(16);
    void *second = arena.allocate(16);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST(ParseArenaTest, ALargeTableTakesLittleMoreThanItsTree)
{
    QByteArray page = "<html><body><table>";
    for (int r = 0; r < 20000; ++r)
        page += "<tr><td>" + QByteArray::number(r * 7919 % 100000).rightJustified(6, '0') + "</td><td>Item "
                + QByteArray::number(r % 977) + "</td><td>" + QByteArray::number(r % 500) + "</td><td>"
                + QByteArray::number(r % 100000 / 100.0, 'f', 2) + "</td><td>" + QByteArray::number(r % 100) + "%</td></tr>\n";
    page += "</table></body></html>";
    ParseArena arena;
    const GumboOutput *output = arena.parse(page);
    ASSERT_NE(output, nullptr);
    // Under the root, data[0] is head and data[1] body; the table is body's first child because
    // nothing stands between <body> and <table>.
    const GumboNode *table = static_cast<const GumboNode *>(
        static_cast<const GumboNode *>(output->root->v.element.children.data[1])->v.element.children.data[0]);
    ASSERT_EQ(table->v.element.tag, GUMBO_TAG_TABLE);
    // The bound allows 25 bytes held for each byte of the 20000-row page.
    const double perByte = double(arena.bytesHeld()) / double(page.size());
    EXPECT_LT(perByte, 25.0);
}
