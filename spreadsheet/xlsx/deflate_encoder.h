#pragma once
// Deflate (RFC 1951) written for speed rather than the last byte: one earlier position is
// remembered for each hash of four bytes, the match found there is taken whole, and each block
// of symbols gets a Huffman code of its own (or is stored, when that is smaller). A workbook's
// XML shrinks about as much as at zlib's fastest level, in a fraction of the time.

#include <cstddef>
#include <string>
#include <string_view>

namespace spreadsheet {

// Appends the deflated form of `data` to `out`: blocks none of which is the last, closed by an
// empty stored block so that it ends on a byte boundary with nothing carried over. Pieces
// deflated apart join into one stream, which a final block then ends.
void deflateJoinable(std::string_view data, std::string &out);

// The most bytes deflateJoinable appends for `size` bytes.
std::size_t deflateJoinableBound(std::size_t size);

} // namespace spreadsheet
