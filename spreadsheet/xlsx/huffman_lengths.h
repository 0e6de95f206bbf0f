#pragma once
// The code lengths of a prefix code no longer than a limit, as deflate's blocks carry them.

#include <cstdint>
#include <span>

namespace spreadsheet {

// Fills `lengths` (one per frequency) with each symbol's code length: 0 for a symbol that never
// occurs, between 1 and `maxBits` for the others, never longer for a more frequent symbol. The
// code is complete (its Kraft sum is exactly 1): when fewer than two symbols occur, symbol 0 or
// 1 gets a one-bit code beside the one that occurs (or both do, when none occurs), so that
// readers which check codes accept it.
// `frequencies` holds at least two entries and at most 2^maxBits symbols occur.
void huffmanLengths(std::span<const std::uint32_t> frequencies, int maxBits, std::span<std::uint8_t> lengths);

} // namespace spreadsheet
