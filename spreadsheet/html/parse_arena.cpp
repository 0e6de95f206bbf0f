#include "spreadsheet/html/parse_arena.h"

namespace spreadsheet {

void *ParseArena::allocate(std::size_t size)
{
    constexpr std::size_t alignment = alignof(std::max_align_t);
    size = (size + alignment - 1) / alignment * alignment;
    if (size > kBlockSize / 4) {
        // A large piece gets a block of its own, so the current block keeps its room.
        m_blocks.emplace_back(new std::byte[size]);
        return m_blocks.back().get();
    }
    if (size > m_left) {
        m_blocks.emplace_back(new std::byte[kBlockSize]);
        m_next = m_blocks.back().get();
        m_left = kBlockSize;
    }
    void *piece = m_next;
    m_next += size;
    m_left -= size;
    return piece;
}

} // namespace spreadsheet
