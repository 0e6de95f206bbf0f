#pragma once
// The CRC-32 of zip files, folded sixteen bytes at a time with carry-less multiplication on
// processors that have it (every x86-64 processor of the last decade), zlib's otherwise.

#include <cstddef>
#include <cstdint>

namespace spreadsheet {

// The CRC-32 of `size` bytes at `data`, continuing `crc` (0 to start), as zlib's crc32() gives it.
std::uint32_t crc32Of(std::uint32_t crc, const void *data, std::size_t size);

} // namespace spreadsheet
