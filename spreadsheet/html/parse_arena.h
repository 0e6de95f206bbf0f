#pragma once
// Memory for one parse. The parser makes millions of small allocations and frees them one by
// one afterwards; taking them from large blocks that all go at once when the parse is over is
// much cheaper, and the tree need not be walked to be freed.

#include <cstddef>
#include <memory>
#include <vector>

namespace spreadsheet {

class ParseArena
{
public:
    void *allocate(std::size_t size);

    // The callbacks the parser's options take.
    static void *allocateFor(void *arena, std::size_t size) { return static_cast<ParseArena *>(arena)->allocate(size); }
    static void release(void *, void *) {}

private:
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
};

} // namespace spreadsheet
