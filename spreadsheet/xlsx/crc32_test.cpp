// Our CRC-32 against zlib's, for every length and start around the sizes where the folding
// begins and ends, and for long runs continued from a running value.
#include "spreadsheet/xlsx/crc32.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace spreadsheet;

namespace {

// Wraps zlib's crc32 over `size` bytes of `data`, starting at `from`.
std::uint32_t reference(std::uint32_t crc, const std::string &data, std::size_t from, std::size_t size)
{
    return std::uint32_t(crc32(crc, reinterpret_cast<const Bytef *>(data.data() + from), uInt(size)));
}

TEST(Crc32Test, MatchesZlibForEveryLengthAndAlignment)
{
    // Fixed seeds make any failure repeat.
    std::mt19937 random(7);
    std::string data(5000, '\0');
    for (char &c : data)
        c = char(random());
    // Start offsets 0 to 16 cover every alignment against sixteen-byte folding, with lengths from
    // 0 up to 400 bytes.
    for (std::size_t from = 0; from < 17; ++from) {
        for (std::size_t size = 0; size + from <= 400; ++size) {
            ASSERT_EQ(crc32Of(0, data.data() + from, size), reference(0, data, from, size))
                << "from " << from << ", " << size << " bytes";
        }
    }
    for (std::size_t size : {1000u, 4096u, 4999u}) {
        // Continuing from a nonzero value over the first three bytes also starts the rest
        // misaligned.
        const std::uint32_t start = reference(0, data, 0, 3);
        EXPECT_EQ(crc32Of(start, data.data() + 3, size - 3), reference(start, data, 3, size - 3)) << size;
    }
}

TEST(Crc32Test, PiecesContinueAsOneRun)
{
    std::mt19937 random(8);
    std::string data(3 << 20, '\0');
    for (char &c : data)
        c = char(random() % 7 == 0 ? random() : 'x');
    std::uint32_t crc = 0;
    // Pieces grow 1, 4, 13, 40, ... (times three plus one); min clips the last one to what
    // remains.
    for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1)
        crc = crc32Of(crc, data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(crc, reference(0, data, 0, data.size()));
}

} // namespace
