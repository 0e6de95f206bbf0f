// Our deflate encoder, read back by zlib's inflate, and the code lengths it builds its blocks on.
#include "spreadsheet/xlsx/deflate_encoder.h"
#include "spreadsheet/xlsx/huffman_lengths.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace spreadsheet;

namespace {

// A deflate stream's last, empty block, as the package writer ends a part with.
const std::string kFinalBlock("\x03\x00", 2);

// The bytes of a raw deflate stream, or a note of where zlib stopped reading it.
std::string inflated(const std::string &stream)
{
    // A negative window size means raw deflate, with no zlib header or checksum.
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    std::string out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    z.avail_in = uInt(stream.size());
    int status = Z_OK;
    // The output grows 64 KiB at a time while inflate returns Z_OK. The loop stops on Z_STREAM_END
    // or any error, such as the input running out before a final block.
    while (status == Z_OK) {
        const std::size_t had = out.size();
        out.resize(had + 65536);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + had);
        z.avail_out = 65536;
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    // Bytes left after the end of the stream also count as a failure.
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    const std::string message = z.msg ? z.msg : "";
    inflateEnd(&z);
    return whole ? out : "not inflated: " + std::to_string(status) + " " + message;
}

std::string deflated(std::string_view data)
{
    std::string out;
    deflateJoinable(data, out);
    return out;
}

std::string zlibFastest(const std::string &data)
{
    // compress2 writes the zlib format, which adds a header and a checksum to the deflate data.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
                        uLong(data.size()), 1),
              Z_OK);
    out.resize(size);
    return out;
}

std::string randomBytes(std::size_t size, unsigned seed, int alphabet = 256)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = char('a' + int(random() % unsigned(alphabet)) - (alphabet > 26 ? 'a' : 0));
    return bytes;
}

std::string sheetXml(int rows)
{
    std::string xml = "<sheetData>";
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r * 2) + "</v></c><c r=\"B" + n +
               "\"><v>" + std::to_string((r * 7919) % 100000 / 100.0) + "</v></c><c r=\"C" + n + "\" s=\"4\"><v>0." +
               std::to_string(r % 97) + "</v></c></row>";
    }
    return xml + "</sheetData>";
}

TEST(DeflateEncoderTest, WhatItWritesInflatesToTheDataAndEndsOnAByteBoundary)
{
    // Copied once, each byte of the second half is exactly kWindow back, the farthest a match may
    // reach.
    const std::string block = randomBytes(32768, 7);
    // Each copied byte is 32769 back, so the copy is out of reach and must not be matched.
    const std::string longer = randomBytes(32769, 8);
    struct Case
    {
        const char *name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"one byte", "a"},
        {"shorter than a match", "abc"},
        {"one byte repeated (overlapping matches)", std::string(100000, 'x')},
        {"the longest match and one more", "head" + std::string(259, 'z') + "head" + std::string(259, 'z')},
        {"repeated at the farthest distance", block + block},
        {"repeated one byte past the farthest distance", longer + longer},
        {"random bytes", randomBytes(300000, 1)},
        {"random letters of a small alphabet", randomBytes(500000, 2, 4)},
        {"every byte value", [] {
             std::string all;
             for (int i = 0; i < 256 * 40; ++i)
                 all += char(i * 37 % 256);
             return all;
         }()},
        {"sheet XML over many blocks", sheetXml(60000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = deflated(c.data);
        // At least the closing empty stored block's LEN and NLEN bytes.
        ASSERT_GE(stream.size(), 4u);
        // The closing empty stored block leaves LEN 0 and NLEN FFFF at the very end.
        EXPECT_EQ(stream.substr(stream.size() - 4), std::string("\x00\x00\xFF\xFF", 4));
        EXPECT_LE(stream.size(), deflateJoinableBound(c.data.size()));
        // kFinalBlock ends the stream; inflated fails unless every byte is read and the data
        // matches.
        EXPECT_EQ(inflated(stream + kFinalBlock), c.data);
    }
}

TEST(DeflateEncoderTest, DataThatDoesNotShrinkIsStoredAndGrowsByATenthOfAPercentAtMost)
{
    const std::string data = randomBytes(1 << 20, 3);
    // With random input the cost check picks stored blocks. Their overhead, a few bytes per 65535,
    // stays well under the allowed 1048 bytes.
    EXPECT_LE(deflated(data).size(), data.size() + data.size() / 1000);
}

TEST(DeflateEncoderTest, SheetXmlShrinksAboutAsMuchAsAtZlibsFastestLevel)
{
    const std::string xml = sheetXml(40000);
    const std::size_t ours = deflated(xml).size();
    const std::size_t zlibs = zlibFastest(xml).size();
    // Below a quarter of the XML's size, and within 15% of zlib's level 1 output.
    EXPECT_LT(ours, xml.size() / 4);
    EXPECT_LE(double(ours), 1.15 * double(zlibs)) << ours << " bytes against zlib's " << zlibs;
}

TEST(DeflateEncoderTest, PiecesDeflatedApartJoinIntoOneStream)
{
    // The empty piece adds only a closing empty block; the pieces must inflate, in order, as one
    // stream.
    const std::string pieces[] = {sheetXml(3000), "", randomBytes(70000, 4), std::string(5000, ' '), sheetXml(10)};
    std::string stream;
    std::string data;
    for (const std::string &piece : pieces) {
        deflateJoinable(piece, stream);
        data += piece;
    }
    EXPECT_EQ(inflated(stream + kFinalBlock), data);
}

// Data made of random literals and copies from random distances and lengths, as a reader meets
// every kind of match.
TEST(DeflateEncoderTest, RandomMixturesOfCopiesAndLiteralsInflateToThemselves)
{
    std::mt19937 random(20261213);
    for (int round = 0; round < 200; ++round) {
        std::string data;
        const std::size_t size = random() % 150000;
        while (data.size() < size) {
            // After four bytes, two steps in three copy from up to 40000 back, beyond kWindow too.
            // The copy goes byte by byte, so a distance shorter than the length repeats a pattern.
            if (data.size() > 4 && random() % 3 != 0) {
                const std::size_t distance = 1 + random() % std::min<std::size_t>(data.size(), 40000);
                const std::size_t length = 1 + random() % 300;
                for (std::size_t i = 0; i < length; ++i)
                    data += data[data.size() - distance];
            } else {
                // Short literal runs, each drawn from an alphabet of random size.
                data += randomBytes(1 + random() % 20, unsigned(random()), 1 + int(random() % 256));
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(inflated(deflated(data) + kFinalBlock), data);
    }
}

// The Kraft sum of `lengths` in units of 2^-limit.
std::uint64_t kraftSum(const std::vector<std::uint8_t> &lengths, int limit)
{
    // A code of length L takes 2^(limit - L); a complete code sums to exactly 2^limit.
    std::uint64_t sum = 0;
    for (std::uint8_t length : lengths) {
        if (length > 0)
            sum += std::uint64_t(1) << (limit - length);
    }
    return sum;
}

TEST(HuffmanLengthsTest, CodesAreCompleteWithinTheLimitAndShorterForFrequentSymbols)
{
    // Fibonacci weights make the tree a chain one level deeper per symbol, so 30 of them exceed 15
    // bits and the lengths must be cut down to the limit.
    std::vector<std::uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 30)
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> frequencies;
        int limit;
    } cases[] = {
        {"equal", std::vector<std::uint32_t>(19, 5), 7},
        {"some never occur", {0, 9, 0, 0, 3, 1, 0, 200, 0}, 15},
        {"skewed past the limit", fibonacci, 15},
        {"skewed past a short limit", fibonacci, 7},
        {"286 symbols skewed", [] {
             std::vector<std::uint32_t> f(286);
             for (std::size_t i = 0; i < f.size(); ++i)
                 f[i] = std::uint32_t(1 + (i * i * i) % 100000);
             return f;
         }(),
         15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> lengths(c.frequencies.size());
        huffmanLengths(c.frequencies, c.limit, lengths);
        // Complete: the code is neither oversubscribed nor leaves any code unused.
        EXPECT_EQ(kraftSum(lengths, c.limit), std::uint64_t(1) << c.limit);
        for (std::size_t a = 0; a < lengths.size(); ++a) {
            // Only symbols that occur get a length.
            EXPECT_EQ(lengths[a] == 0, c.frequencies[a] == 0) << "symbol " << a;
            EXPECT_LE(lengths[a], c.limit);
            for (std::size_t b = 0; b < lengths.size(); ++b) {
                // A strictly more frequent symbol never gets a longer code.
                if (c.frequencies[a] > c.frequencies[b] && c.frequencies[b] > 0) {
                    EXPECT_LE(lengths[a], lengths[b]) << "symbols " << a << " and " << b;
                }
            }
        }
    }
}

TEST(HuffmanLengthsTest, FewerThanTwoSymbolsStillMakeACompleteCode)
{
    struct Case
    {
        std::vector<std::uint32_t> frequencies;
        std::vector<std::uint8_t> lengths;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 1, 0, 0}},
        {{0, 0, 7, 0}, {1, 0, 1, 0}},
        {{4, 0, 0}, {1, 1, 0}},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> lengths(c.frequencies.size());
        huffmanLengths(c.frequencies, 15, lengths);
        EXPECT_EQ(lengths, c.lengths);
    }
}

} // namespace
