/*
 * Takes the parser's memory from 1 MiB blocks by moving a pointer forward, and allocateIn and
 * releaseIn hand libgumbo's calls to the ParseArena passed as its userdata. release looks only
 * through a ring of the last kRemembered pieces. A piece found there at the block's end gives its
 * room back to the block. One of at most kLargestListed bytes goes onto the free list for its
 * size. Anything else stays taken until clear(). A listed piece keeps the next listed piece's
 * address in its first bytes.
 */
#include "spreadsheet/html/parse_arena.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>

namespace spreadsheet {

namespace {

void *allocateIn(void *arena, std::size_t size) { return static_cast<ParseArena *>(arena)->allocate(size); }
void releaseIn(void *arena, void *piece) { static_cast<ParseArena *>(arena)->release(piece); }

} // namespace

std::byte *ParseArena::newBlock(std::size_t size)
{
    m_blocks.emplace_back(new std::byte[size]);
    m_held += size;
    return m_blocks.back().get();
}

void *ParseArena::allocate(std::size_t size)
{
    // Rounds up to a multiple of kAlignment, zero counting as one: with kAlignment 8, 1 becomes 8,
    // 24 stays 24 and 25 becomes 32.
    size = (std::max<std::size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    if (size > kBlockSize / 4) {
        // A large piece gets a block of its own, so the current block keeps its room.
        return newBlock(size);
    }
    std::byte *piece;
    // Index size / kAlignment - 1 puts 8 bytes at 0 and 64 at 7; popping copies the next piece's
    // address out of the piece.
    if (size <= kLargestListed && m_free[size / kAlignment - 1]) {
        void *&list = m_free[size / kAlignment - 1];
        piece = static_cast<std::byte *>(list);
        std::memcpy(&list, piece, sizeof list);
    } else {
        // The rest of a full block is left unused, though m_held still counts it.
        if (size > m_left) {
            m_next = newBlock(kBlockSize);
            m_left = kBlockSize;
        }
        piece = m_next;
        m_next += size;
        m_left -= size;
    }
    // Only these pieces can be released: release needs their size.
    m_newest = (m_newest + 1) % kRemembered;
    m_recent[m_newest] = {piece, size};
    return piece;
}

void ParseArena::release(void *freed)
{
    if (!freed)
        return;
    for (std::size_t i = 0; i < kRemembered; ++i) {
        Piece &recent = m_recent[(m_newest + kRemembered - i) % kRemembered];
        if (recent.at != freed)
            continue;
        // Moving m_next back lets the next allocation of any size that fits start at the same
        // address.
        if (recent.at + recent.size == m_next) {
            // The last piece of the block: the block takes it back.
            m_next = recent.at;
            m_left += recent.size;
        } else if (recent.size <= kLargestListed) {
            void *&list = m_free[recent.size / kAlignment - 1];
            std::memcpy(recent.at, &list, sizeof list);
            list = recent.at;
        }
        // A second release of the same pointer then finds nothing, so a piece is never listed
        // twice.
        recent = {};
        return;
    }
}

const char *ParseArena::copyText(std::string_view text)
{
    auto *copied = static_cast<char *>(allocate(text.size() + 1));
    std::memcpy(copied, text.data(), text.size());
    copied[text.size()] = '\0';
    return copied;
}

void ParseArena::clear()
{
    // Every tree parse() returned is gone with the blocks.
    m_blocks.clear();
    m_next = nullptr;
    m_left = 0;
    m_held = 0;
    m_recent = {};
    m_newest = 0;
    m_free = {};
}

const GumboInternalOutput *ParseArena::parse(const QByteArray &html)
{
    GumboOptions options = kGumboDefaultOptions;
    // The parser would keep a copy of its open elements with every parse error; nothing reads them.
    options.max_errors = 0;
    options.allocator = &allocateIn;
    options.deallocator = &releaseIn;
    options.userdata = this;
    return gumbo_parse_with_options(&options, html.constData(), size_t(html.size()));
}

} // namespace spreadsheet
