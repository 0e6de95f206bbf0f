#pragma once
// Memory for one parse. The parser makes millions of small allocations and frees them one by
// one afterwards; taking them from large blocks that all go at once when the parse is over is
// much cheaper, and the tree need not be walked to be freed.
//
// The parser also frees many pieces right after taking them (a tag name's buffer once the tag is
// known, a list outgrown and copied into a larger one). A piece freed while it is among the last
// few taken is used again: handed back to the block when it is the last, otherwise kept on a list
// for its size. Older pieces stay where they are until the arena goes.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct GumboInternalOutput;

namespace spreadsheet {

class ParseArena
{
public:
    ParseArena() = default;
    ParseArena(const ParseArena &) = delete;
    ParseArena &operator=(const ParseArena &) = delete;

    void *allocate(std::size_t size);
    void release(void *piece);
    // `text` copied into the arena with a NUL after it.
    const char *copyText(std::string_view text);
    // Frees every piece at once.
    void clear();

    // Parses `html` with this arena holding the tree, which lives as long as the arena. Nothing
    // when the parser fails.
    const GumboInternalOutput *parse(const QByteArray &html);

    // The memory the arena holds, free room in its blocks included.
    std::size_t bytesHeld() const { return m_held; }

    // Pieces are aligned for what the parser keeps in them: pointers and integers.
    static constexpr std::size_t kAlignment = alignof(void *);

private:
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;
    static constexpr std::size_t kLargestListed = 64; // sizes of freed pieces kept for reuse
    static constexpr std::size_t kRemembered = 4;     // the last pieces taken whose size is known

    struct Piece
    {
        std::byte *at = nullptr;
        std::size_t size = 0;
    };

    std::byte *newBlock(std::size_t size);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_held = 0;
    std::array<Piece, kRemembered> m_recent{}; // a ring, newest at m_newest
    std::size_t m_newest = 0;
    // Freed pieces by size (kAlignment, 2 × kAlignment, ...), each holding the next one's address.
    std::array<void *, kLargestListed / kAlignment> m_free{};
};

} // namespace spreadsheet
