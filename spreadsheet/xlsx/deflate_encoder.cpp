/*
 * Compresses bytes into raw deflate blocks, greedily. deflateJoinable walks the input and hashes
 * the four bytes at each position into `seen` to find one earlier candidate, which matchLength
 * extends, and it collects literals and matches as Symbol entries. After every kBlockSymbols
 * symbols, and once at the end, writeBlock counts frequencies, gets code lengths from
 * huffmanLengths and computes the block's exact bit cost. It then writes either a dynamic-code
 * block or stored blocks, through a BitWriter that points into `out`. `out` is first grown by
 * deflateJoinableBound, then trimmed to what was written after the closing empty stored block.
 */
#include "spreadsheet/xlsx/deflate_encoder.h"

#include "spreadsheet/xlsx/huffman_lengths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace spreadsheet {

namespace {

// The farthest back a deflate match may reach.
constexpr std::size_t kWindow = 32768;
// Deflate allows matches of three bytes, but only four-byte hashes are looked up, so no match here
// is shorter than four.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 258;
// The hash table has 2^15 slots.
constexpr int kHashBits = 15;
// A block is written once it holds this many symbols, so each block gets a Huffman code fitted to
// its own data.
constexpr std::size_t kBlockSymbols = std::size_t(1) << 16;
// A stored block's LEN field is 16 bits wide.
constexpr std::size_t kStoredMax = 65535;
constexpr int kMaxCodeBits = 15;
// Each code length code length is sent in 3 bits, so it can be at most 7.
constexpr int kMaxCodeLengthBits = 7;

constexpr int kLiteralCodes = 286; // literals, the end of block and the lengths
constexpr int kDistanceCodes = 30;
constexpr int kEndOfBlock = 256;

// RFC 1951, 3.2.5.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Entry 28 (length 258) has no extra bits, although the code before it covers 227 to 258.
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                             33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// RFC 1951, 3.2.7: the order in which the code length code's lengths are sent.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The code of each match length and distance.
struct CodeTables
{
    // 256 entries cover lengths 3 to 258.
    std::array<std::uint8_t, 256> lengthCode{};   // by length - 3
    std::array<std::uint8_t, 512> distanceCode{}; // by distance - 1 below 256, else 256 + (distance - 1) / 128

    CodeTables()
    {
        for (int code = 0; code < 29; ++code) {
            for (int length = kLengthBase[code]; length < kLengthBase[code] + (1 << kLengthExtra[code]) && length <= 258;
                 ++length)
                lengthCode[std::size_t(length - 3)] = std::uint8_t(code);
        }
        lengthCode[255] = 28; // 258 has a code of its own
        for (int code = 0; code < 30; ++code) {
            for (int distance = kDistanceBase[code]; distance < kDistanceBase[code] + (1 << kDistanceExtra[code]);
                 ++distance) {
                const int x = distance - 1;
                // From code 16 (distance 257) upward, every code spans a whole multiple of 128
                // distances that starts on a 128 boundary, so one slot per 128 never mixes two
                // codes. Distance 32768 lands in slot 256 + 255 = 511.
                distanceCode[std::size_t(x < 256 ? x : 256 + (x >> 7))] = std::uint8_t(code);
            }
        }
    }

    // Expects a distance from 1 to kWindow. Example: 1000 gives x = 999, slot 256 + 7 = 263, which
    // holds code 19 (769 to 1024).
    int forDistance(std::size_t distance) const
    {
        const std::size_t x = distance - 1;
        return distanceCode[x < 256 ? x : 256 + (x >> 7)];
    }
};

const CodeTables &codeTables()
{
    // Built once, on first use; a function-local static is initialised thread-safely.
    static const CodeTables tables;
    return tables;
}

// A literal byte (distance 0) or a match: `value` bytes from `distance` bytes back, with the
// codes of its length and distance, looked up once.
struct Symbol
{
    // A literal's byte, or a match's length from kMinMatch to 258.
    std::uint16_t value;
    // Zero marks a literal, otherwise 1 to 32768. The two code fields are zero for literals and
    // are not read for them.
    std::uint16_t distance;
    std::uint8_t lengthCode;
    std::uint8_t distanceCode;
};

// memcpy reads the bytes wherever they sit, in native order. The value is only hashed and compared
// for equality, so the byte order does not change matches.
std::uint32_t load32(const unsigned char *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t load64(const unsigned char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many bytes at `a` and `b` agree, at least kMinMatch (already seen) and at most `limit`.
std::size_t matchLength(const unsigned char *a, const unsigned char *b, std::size_t limit)
{
    // Starts at kMinMatch because the caller has already found the first four bytes equal.
    std::size_t length = kMinMatch;
    // Compares eight bytes at a time while a whole word fits below `limit`, so it never reads past
    // it.
    while (length + 8 <= limit) {
        const std::uint64_t differ = load64(a + length) ^ load64(b + length);
        if (differ != 0) {
            // On little-endian machines the lowest set bit of the XOR lies in the first differing
            // byte. Example: differ = 0xFF0000 gives ctz 16, so two more bytes agree.
            if constexpr (std::endian::native == std::endian::little)
                return length + std::size_t(__builtin_ctzll(differ)) / 8;
            else
                return length + std::size_t(__builtin_clzll(differ)) / 8;
        }
        length += 8;
    }
    // The last few bytes, fewer than eight, one at a time.
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// Bits packed from the least significant end, as deflate has them.
class BitWriter
{
public:
    // Nothing checks the room left at `out`; deflateJoinable makes it deflateJoinableBound bytes.
    explicit BitWriter(char *out) : m_out(out) {}

    // At most 32 bits at once.
    void put(std::uint32_t bits, int count)
    {
        // Fewer than 32 bits are held between calls, so adding up to 32 more still fits in 64.
        m_bits |= std::uint64_t(bits) << m_count;
        m_count += count;
        if (m_count >= 32) {
            if constexpr (std::endian::native == std::endian::little) {
                const auto low = std::uint32_t(m_bits);
                std::memcpy(m_out, &low, sizeof low);
            } else {
                // Writes the low byte first, giving the same bytes as the memcpy on little-endian
                // machines.
                for (int i = 0; i < 4; ++i)
                    m_out[i] = char((m_bits >> (8 * i)) & 0xFF);
            }
            m_out += 4;
            m_bits >>= 32;
            m_count -= 32;
        }
    }

    // Pads the last byte with zero bits and writes out what is held.
    void alignToByte()
    {
        // The shifts fill the top of the last byte with zeros. Example: with 3 bits held, one byte
        // is written and m_count goes to -5, which is why both fields are reset afterwards.
        while (m_count > 0) {
            *m_out++ = char(m_bits & 0xFF);
            m_bits >>= 8;
            m_count -= 8;
        }
        m_bits = 0;
        m_count = 0;
    }

    // Copies straight to the output past any held bits, so it is only called right after
    // alignToByte.
    void bytes(const char *data, std::size_t size)
    {
        if (size == 0)
            return; // the empty closing block has no data, and maybe no address for it
        std::memcpy(m_out, data, size);
        m_out += size;
    }

    // Held bits are not counted, so this is exact only after alignToByte, which writeStored always
    // does last.
    char *end() const { return m_out; }

private:
    char *m_out;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// Deflate sends a Huffman code from its most significant bit, but put packs from the least
// significant end, so the code is reversed. Example: 110 in 3 bits becomes 011.
std::uint32_t reversed(std::uint32_t code, int bits)
{
    std::uint32_t result = 0;
    for (int i = 0; i < bits; ++i) {
        result = (result << 1) | (code & 1);
        code >>= 1;
    }
    return result;
}

// Canonical codes for `lengths`, bit-reversed for the writer.
template <std::size_t N>
std::array<std::uint16_t, N> canonicalCodes(const std::array<std::uint8_t, N> &lengths)
{
    std::array<int, kMaxCodeBits + 1> count{};
    for (std::uint8_t length : lengths)
        ++count[length];
    // Unused symbols (length 0) must take no code space.
    count[0] = 0;
    std::array<std::uint32_t, kMaxCodeBits + 1> next{};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        // The first code of each length is (the first code of the previous length + the number of
        // codes of that length) shifted left. Example: lengths {2,1,3,3} give next[1]=0, next[2]=2
        // and next[3]=6, so the codes are 10, 0, 110 and 111.
        code = (code + std::uint32_t(count[std::size_t(bits - 1)])) << 1;
        next[std::size_t(bits)] = code;
    }
    std::array<std::uint16_t, N> codes{};
    for (std::size_t s = 0; s < N; ++s) {
        // Within one length, codes are given in symbol order, as canonical codes require.
        if (lengths[s] != 0)
            codes[s] = std::uint16_t(reversed(next[lengths[s]]++, lengths[s]));
    }
    return codes;
}

void writeStored(BitWriter &writer, std::string_view raw)
{
    std::size_t at = 0;
    // do-while, so empty `raw` still writes one empty stored block; this is how deflateJoinable
    // closes its output.
    do {
        const std::size_t size = std::min(raw.size() - at, kStoredMax);
        writer.put(0, 3); // not the last block; stored
        writer.alignToByte();
        // LEN is written little-endian, then NLEN as its ones' complement. Example: size 5 gives
        // 05 00 FA FF, and size 0 gives 00 00 FF FF.
        const char header[4] = {char(size & 0xFF), char(size >> 8), char(~size & 0xFF), char((~size >> 8) & 0xFF)};
        writer.bytes(header, sizeof header);
        writer.bytes(raw.data() + at, size);
        at += size;
    } while (at < raw.size());
}

// Counts every block at its worst: 3 header bits, up to 7 bits of padding and 32 for LEN and NLEN,
// with at least one block even for no data. Example: 70000 bytes take 2 blocks, 84 + 560000 bits.
std::uint64_t storedBits(std::size_t size)
{
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (size + kStoredMax - 1) / kStoredMax);
    return blocks * (3 + 7 + 32) + std::uint64_t(size) * 8;
}

// The code lengths of both codes as a run-length coded sequence (RFC 1951, 3.2.7): symbols
// 0-15 are lengths, 16 repeats the last length 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
struct CodeLengthItem
{
    std::uint8_t symbol;
    std::uint8_t extra;
};

// The bits of the count that follows a repeat symbol; none after a length.
int repeatBits(std::uint8_t symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

// Nonzero runs send the length once, then 16s covering 3 to 6 repeats each. Zero runs use 18s of
// up to 138, then a 17 for 3 to 10. A remainder below 3 is sent as plain lengths. Example: 150
// zeros give 18 (extra 127) and 18 (extra 1); eight 5s give 5, 16 (extra 3) and 5.
std::vector<CodeLengthItem> runLengths(const std::uint8_t *lengths, std::size_t count)
{
    std::vector<CodeLengthItem> items;
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t length = lengths[i];
        std::size_t run = 1;
        while (i + run < count && lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            while (run >= 11) {
                const std::size_t taken = std::min<std::size_t>(run, 138);
                items.push_back({18, std::uint8_t(taken - 11)});
                run -= taken;
            }
            if (run >= 3) {
                items.push_back({17, std::uint8_t(run - 3)});
                run = 0;
            }
        } else {
            items.push_back({length, 0});
            --run;
            while (run >= 3) {
                const std::size_t taken = std::min<std::size_t>(run, 6);
                items.push_back({16, std::uint8_t(taken - 3)});
                run -= taken;
            }
        }
        for (; run > 0; --run)
            items.push_back({length, 0});
    }
    return items;
}

void writeBlock(BitWriter &writer, const std::vector<Symbol> &symbols, std::string_view raw)
{
    std::array<std::uint32_t, kLiteralCodes> literalCount{};
    std::array<std::uint32_t, kDistanceCodes> distanceCount{};
    std::uint64_t extraBits = 0;
    for (const Symbol &symbol : symbols) {
        if (symbol.distance == 0) {
            // Literal symbols are 0 to 255, so the byte is its own index.
            ++literalCount[symbol.value];
        } else {
            // Length symbols are 257 to 285.
            ++literalCount[std::size_t(257 + symbol.lengthCode)];
            ++distanceCount[symbol.distanceCode];
            // Extra bits are counted here only for the cost estimate below.
            extraBits += kLengthExtra[symbol.lengthCode] + kDistanceExtra[symbol.distanceCode];
        }
    }
    // Every block has exactly one end-of-block symbol.
    literalCount[kEndOfBlock] = 1;

    std::array<std::uint8_t, kLiteralCodes> literalLengths{};
    std::array<std::uint8_t, kDistanceCodes> distanceLengths{};
    huffmanLengths(literalCount, kMaxCodeBits, literalLengths);
    // A block of literals only has no distances; huffmanLengths still gives two codes of length 1
    // then, so a complete distance code is sent.
    huffmanLengths(distanceCount, kMaxCodeBits, distanceLengths);

    std::size_t literalsSent = kLiteralCodes;
    // HLIT cannot go below 257, so only trailing unused length codes are dropped.
    while (literalsSent > 257 && literalLengths[literalsSent - 1] == 0)
        --literalsSent;
    std::size_t distancesSent = kDistanceCodes;
    // At least one distance code length is always sent.
    while (distancesSent > 1 && distanceLengths[distancesSent - 1] == 0)
        --distancesSent;
    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> allLengths{};
    std::copy_n(literalLengths.begin(), literalsSent, allLengths.begin());
    std::copy_n(distanceLengths.begin(), distancesSent, allLengths.begin() + std::ptrdiff_t(literalsSent));
    // Both lists are run-length coded as one sequence, so a run may go on from the literal lengths
    // into the distance lengths.
    const std::vector<CodeLengthItem> items = runLengths(allLengths.data(), literalsSent + distancesSent);

    std::array<std::uint32_t, 19> itemCount{};
    for (const CodeLengthItem &item : items)
        ++itemCount[item.symbol];
    std::array<std::uint8_t, 19> itemLengths{};
    huffmanLengths(itemCount, kMaxCodeLengthBits, itemLengths);
    std::size_t itemLengthsSent = 19;
    // At least four entries are sent; zeros are trimmed from the end of the kCodeLengthOrder
    // sequence, not of symbol order.
    while (itemLengthsSent > 4 && itemLengths[kCodeLengthOrder[itemLengthsSent - 1]] == 0)
        --itemLengthsSent;

    // Stored instead when that is no larger (data that does not shrink).
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * itemLengthsSent + extraBits;
    // Adds the coded code length items, their repeat counts and the coded symbols, which makes the
    // total the exact size of the dynamic block.
    for (std::size_t s = 0; s < 19; ++s)
        bits += std::uint64_t(itemCount[s]) * itemLengths[s];
    for (const CodeLengthItem &item : items)
        bits += std::uint64_t(repeatBits(item.symbol));
    for (std::size_t s = 0; s < kLiteralCodes; ++s)
        bits += std::uint64_t(literalCount[s]) * literalLengths[s];
    for (std::size_t s = 0; s < kDistanceCodes; ++s)
        bits += std::uint64_t(distanceCount[s]) * distanceLengths[s];
    // storedBits takes the worst padding, so stored wins ties. `raw` is exactly the bytes these
    // symbols cover, and it may be split into several stored blocks.
    if (bits >= storedBits(raw.size())) {
        writeStored(writer, raw);
        return;
    }

    const auto itemCodes = canonicalCodes(itemLengths);
    const auto literalCodes = canonicalCodes(literalLengths);
    const auto distanceCodes = canonicalCodes(distanceLengths);
    // Packed from the low end: bit 0 is BFINAL (0), bits 1 and 2 are BTYPE = 2, dynamic.
    writer.put(2 << 1, 3); // not the last block; dynamic codes
    // HLIT, HDIST and HCLEN are sent as offsets from their minimums of 257, 1 and 4.
    writer.put(std::uint32_t(literalsSent - 257), 5);
    writer.put(std::uint32_t(distancesSent - 1), 5);
    writer.put(std::uint32_t(itemLengthsSent - 4), 4);
    for (std::size_t i = 0; i < itemLengthsSent; ++i)
        writer.put(itemLengths[kCodeLengthOrder[i]], 3);
    for (const CodeLengthItem &item : items) {
        // A repeat symbol's code is followed by its count in 2, 3 or 7 bits.
        writer.put(itemCodes[item.symbol], itemLengths[item.symbol]);
        if (const int bits = repeatBits(item.symbol))
            writer.put(item.extra, bits);
    }
    for (const Symbol &symbol : symbols) {
        if (symbol.distance == 0) {
            writer.put(literalCodes[symbol.value], literalLengths[symbol.value]);
            continue;
        }
        const int lengthCode = symbol.lengthCode;
        const std::size_t lengthSymbol = std::size_t(257 + lengthCode);
        // The code and its extra bits go in one put, with the extra bits above the code: at most
        // 15 + 5 bits. Example: length 20 is code 12 (symbol 269), with 20 - 19 = 1 in 2 extra
        // bits.
        writer.put(literalCodes[lengthSymbol] | std::uint32_t(symbol.value - kLengthBase[lengthCode])
                                                    << literalLengths[lengthSymbol],
                   literalLengths[lengthSymbol] + kLengthExtra[lengthCode]);
        const std::size_t distanceCode = symbol.distanceCode;
        // At most 15 + 13 = 28 bits. Example: distance 1000 is code 19, with 1000 - 769 = 231 in 8
        // extra bits.
        writer.put(distanceCodes[distanceCode] | std::uint32_t(symbol.distance - kDistanceBase[distanceCode])
                                                     << distanceLengths[distanceCode],
                   distanceLengths[distanceCode] + kDistanceExtra[distanceCode]);
    }
    writer.put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

} // namespace

// Example: 100000 bytes give 100000 + 6 * (1 + 1 + 4) + 16 = 100052.
std::size_t deflateJoinableBound(std::size_t size)
{
    // Stored at worst: at most six bytes a block (header and padding), a block at least every
    // kStoredMax bytes and for each block of symbols, and the empty block at the end.
    return size + 6 * (size / kStoredMax + size / kBlockSymbols + 4) + 16;
}

void deflateJoinable(std::string_view data, std::string &out)
{
    // Writing starts after what `out` already holds, so repeated calls join pieces into one
    // stream.
    const std::size_t start = out.size();
    out.resize(start + deflateJoinableBound(data.size()));
    BitWriter writer(out.data() + start);
    // Empty data gets only the closing empty block.
    if (!data.empty()) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
        const std::size_t size = data.size();
        // The last position seen with each hash; every candidate is checked, so the zeros it
        // starts with need no marking.
        std::vector<std::uint32_t> seen(std::size_t(1) << kHashBits, 0);
        const CodeTables &tables = codeTables();
        std::vector<Symbol> symbols;
        // One block's worth is reserved, so push_back does not reallocate while a block fills.
        symbols.reserve(kBlockSymbols);
        std::size_t at = 0;
        std::size_t blockStart = 0;
        while (at < size) {
            bool matched = false;
            // The last up to three bytes can't start a four-byte match and become literals.
            if (at + kMinMatch <= size) {
                const std::uint32_t next = load32(bytes + at);
                // The top kHashBits bits of the 32-bit product index the table.
                std::uint32_t &slot = seen[(next * 0x9E3779B1u) >> (32 - kHashBits)];
                const std::size_t candidate = slot;
                // The slot always takes the newest position, so only the most recent position with
                // each hash is kept. Positions skipped inside a match are never stored.
                slot = std::uint32_t(at);
                // `candidate < at` rejects the slot's initial zero at position 0. Comparing the
                // four bytes rejects hash collisions and stale slots.
                if (candidate < at && at - candidate <= kWindow && load32(bytes + candidate) == next) {
                    // Overlapping matches are allowed. Example: in a run of 'x', position 1
                    // matches position 0 at distance 1 for 258 bytes.
                    const std::size_t length =
                        matchLength(bytes + candidate, bytes + at, std::min(kMaxMatch, size - at));
                    symbols.push_back({std::uint16_t(length), std::uint16_t(at - candidate),
                                       tables.lengthCode[length - 3],
                                       std::uint8_t(tables.forDistance(at - candidate))});
                    at += length;
                    matched = true;
                }
            }
            if (!matched)
                symbols.push_back({bytes[at++], 0, 0, 0});
            // A full block is written with the exact bytes its symbols cover, which the stored
            // fallback needs.
            if (symbols.size() == kBlockSymbols) {
                writeBlock(writer, symbols, data.substr(blockStart, at - blockStart));
                symbols.clear();
                blockStart = at;
            }
        }
        if (!symbols.empty())
            writeBlock(writer, symbols, data.substr(blockStart));
    }
    // Leaves the stream byte-aligned and not final, so another piece or a final block can follow.
    writeStored(writer, {});
    // writer.end() is exact here because writeStored ended with alignToByte.
    out.resize(std::size_t(writer.end() - out.data()));
}

} // namespace spreadsheet
