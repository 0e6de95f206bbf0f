// Zip files as written for .xlsx packages, unpacked by independent readers: Python's zipfile,
// and zlib reading the file's bytes directly (each part's deflate stream and checksum).
#include "spreadsheet/xlsx/xlsx_saver.h"
#include "spreadsheet/xlsx/zip_writer.h"
#include "testing/temp_files.h"
#include "testing/xlsx_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace spreadsheet;

namespace {

// Writes packages through ZipWriter into temporary files and reads them back with readers that
// share no code with it: readWithZlib walks the central directory by hand and inflates each part
// as one raw deflate stream with zlib, and testing_fakes::readXlsxPart opens the package as a
// whole. The tests cover parts split into pieces of awkward sizes at every level, checksums over
// many lengths, starts and splits, parts begun while earlier pieces are still being deflated,
// Zip64 extra fields chosen by the size bound, a full disk and a level the compressor rejects.
// readWithZlib reads only the 32-bit size fields, so every package it checks must stay clear of
// Zip64 records.
std::unique_ptr<platform::OutputFile> create(const QString &path) { return platform::realFileSystem().createFile(path); }

// Each line gets its index appended, so the text repeats closely without being one block copied
// over; repeated("<row>", 2) gives "<row>0\n<row>1\n".
std::string repeated(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += std::string(line) + std::to_string(i) + "\n";
    return text;
}

// A fixed seed gives the same bytes on every run; each byte is the low eight bits of one mt19937
// draw, which deflate cannot shrink.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = char(random());
    return bytes;
}

// A part as zlib reads it from the package's bytes: what the central directory records, and its
// data inflated as one raw deflate stream (or why it would not inflate).
struct ReadBack
{
    std::uint32_t recordedCrc = 0;
    std::uint64_t recordedSize = 0;
    // The number of bytes handed to inflateRaw, starting right after the local header.
    std::uint64_t compressedSize = 0;
    std::string content;
    // Empty when the stream ended exactly at the last of the compressedSize bytes.
    std::string problem;
};

std::string inflateRaw(const char *data, std::size_t size, std::string &problem)
{
    z_stream stream{};
    // Negative window bits make zlib expect a bare deflate stream with no zlib header or trailer,
    // which is how zip stores a deflated part.
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    std::string out;
    int status = Z_OK;
    // Each round offers 64 KiB more room; inflate keeps returning Z_OK while it makes progress, so
    // the loop stops at the stream's end or at an error such as input running out before the final
    // block.
    while (status == Z_OK) {
        const std::size_t had = out.size();
        out.resize(had + 65536);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + had);
        stream.avail_out = 65536;
        status = inflate(&stream, Z_NO_FLUSH);
        // Trims the room inflate did not fill, so out holds only the bytes produced.
        out.resize(out.size() - stream.avail_out);
    }
    if (status != Z_STREAM_END)
        problem = "inflate stopped: " + std::to_string(status) + " " + (stream.msg ? stream.msg : "");
    else if (stream.avail_in != 0)
        problem = std::to_string(stream.avail_in) + " bytes after the end of the stream";
    inflateEnd(&stream);
    return out;
}

// Every part of a package without Zip64 records, by name.
std::map<std::string, ReadBack> readWithZlib(const QString &path)
{
    const QByteArray file = testing_fakes::readFile(path);
    // Zip fields are little-endian; bytes go through quint8 so values of 128 and above do not
    // sign-extend.
    const auto u16 = [&](qsizetype at) { return std::uint32_t(quint8(file[at])) | std::uint32_t(quint8(file[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    std::map<std::string, ReadBack> parts;
    // The end-of-central-directory record is searched from the back, since part data could hold
    // the same four bytes by chance.
    const qsizetype end = file.lastIndexOf("PK\x05\x06");
    if (end < 0)
        return parts;
    // In that record the central directory's offset sits at byte 16 and the total entry count at
    // byte 10.
    qsizetype at = u32(end + 16);
    for (std::uint32_t e = 0, count = u16(end + 10); e < count; ++e) {
        EXPECT_EQ(u32(at), 0x02014b50u) << "central directory entry " << e;
        ReadBack part;
        // Central directory header layout: CRC at 16, compressed size at 20, uncompressed size at
        // 24, name length at 28, extra and comment lengths at 30 and 32, local header offset at
        // 42, name from 46.
        part.recordedCrc = u32(at + 16);
        part.compressedSize = u32(at + 20);
        part.recordedSize = u32(at + 24);
        const std::string name(file.constData() + at + 46, u16(at + 28));
        const qsizetype local = u32(at + 42);
        // The local header is 30 fixed bytes plus its own name and extra lengths, read from the
        // local header because its extra field need not match the central one.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        part.content = inflateRaw(file.constData() + data, part.compressedSize, part.problem);
        parts[name] = std::move(part);
        // Steps past the fixed 46 bytes and the entry's name, extra field and comment to the next
        // entry.
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return parts;
}

std::uint32_t zlibCrc(const std::string &data)
{
    // Starting from 0 gives the standard CRC-32 of the whole string, the value zip records.
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
}

// Pieces deflated apart, on threads of their own, join into one stream that zlib inflates back
// to the part, at every level; the data that does not shrink grows by no more than stored
// blocks would add, and the data that repeats shrinks.
TEST(ZipWriterTest, PiecesDeflatedApartJoinIntoOneStreamThatZlibInflates)
{
    // 40000 lines of about 35 bytes, some 1.4 MB, long enough for every substring the cases below
    // take.
    const std::string text = repeated("<row r=\"7\"><c r=\"A7\" t=\"s\"><v>", 40000);
    const std::string noise = randomBytes(3 << 20, 11);
    struct Case
    {
        const char *name;
        std::vector<std::string> pieces;
        int level;
        // The bound checked below is this times the part's size plus 1024 bytes, so 0 with no
        // pieces allows up to 1024 bytes, and 1.01 lets random bytes grow by about one percent.
        double mostCompressedPerByte;
    } cases[] = {
        {"no piece", {}, 1, 0},
        {"one piece", {text.substr(0, 900000)}, 1, 0.3},
        {"many pieces of uneven sizes",
         {text.substr(0, 1), text.substr(1, 7), text.substr(8, 65535), text.substr(65543, 65536), text.substr(131079, 1 << 20),
          noise.substr(0, 3), text.substr(200000, 70000)},
         1, 0.3},
        {"incompressible random bytes", {noise.substr(0, 1 << 20), noise.substr(1 << 20, (1 << 20) + 13), noise.substr(5 << 19, 5)},
         1, 1.01},
        {"one byte repeated", {std::string(1 << 20, 'a'), std::string(1 << 20, 'a'), std::string(300001, 'a')}, 1, 0.01},
        {"rows repeated, split inside a row", {text.substr(0, 1000003), text.substr(1000003)}, 1, 0.3},
        {"level 0", {text.substr(0, 1 << 20), noise.substr(0, 100000), text.substr(7, 300000)}, 0, 0.5},
        {"level 2", {text.substr(0, 1 << 20), noise.substr(0, 100000), text.substr(7, 300000)}, 2, 0.5},
        {"level 3", {text.substr(0, 1 << 20), noise.substr(0, 100000), text.substr(7, 300000)}, 3, 0.5},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".zip");
        std::string whole;
        {
            // The inner braces end the writer's life, and with it its deflating threads, before
            // the file is read back.
            ZipWriter zip(create(path), c.level);
            zip.addPart("before.xml", "<a/>");
            // 8 MiB is above every case's total and far below 4 GiB, so the part gets no Zip64
            // record that readWithZlib would misread.
            zip.beginPart("part.xml", 8 << 20);
            for (const std::string &piece : c.pieces) {
                zip.appendToPart(piece);
                whole += piece;
            }
            zip.endPart();
            zip.addPart("after.xml", "<b/>");
            zip.finish();
        }
        const std::map<std::string, ReadBack> parts = readWithZlib(path);
        ASSERT_EQ(parts.size(), 3u);
        const ReadBack &part = parts.at("part.xml");
        EXPECT_EQ(part.problem, "");
        // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints the two sizes instead of
        // megabytes of content.
        EXPECT_TRUE(part.content == whole) << part.content.size() << " bytes inflated, " << whole.size() << " written";
        EXPECT_EQ(part.recordedSize, whole.size());
        EXPECT_EQ(part.recordedCrc, zlibCrc(whole));
        EXPECT_LE(double(part.compressedSize), c.mostCompressedPerByte * double(whole.size()) + 1024);
        // A part written after a streamed one is found whole only if the streamed part's data
        // ended where its recorded compressed size says.
        EXPECT_EQ(parts.at("after.xml").content, "<b/>");
    }
}

// The checksum recorded for a part is zlib's, whatever the part's length, the alignment of its
// bytes in memory and where its pieces begin and end.
TEST(ZipWriterTest, ChecksumsAreZlibsForEveryLengthAlignmentAndSplit)
{
    // 70000 bytes cover the furthest slice taken, 65537 bytes from an offset of 15.
    const std::string data = randomBytes(70000, 5);
    // Lengths on and beside powers of two, up to one just past 64 KiB.
    const std::size_t lengths[] = {1, 2, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256, 257, 1000, 4095, 4096, 4097, 65537};
    QTemporaryDir dir;
    const QString path = dir.filePath("checksums.zip");
    std::map<std::string, std::string> written;
    {
        ZipWriter zip(create(path));
        for (std::size_t from = 0; from < 16; ++from) {
            for (const std::size_t length : lengths) {
                const std::string content = data.substr(from, length);
                const std::string name = std::to_string(from) + "-" + std::to_string(length);
                // Whole, and in three pieces split at odd places.
                zip.addPart(name, content);
                // For length 7 and from 0, first is 2 and second is 4, giving pieces of 2, 2 and 3
                // bytes; for length 1 and from 2, first is 1, so the last two pieces are empty.
                const std::size_t first = std::min(length, length / 3 + from % 3), second = first + (length - first) / 2;
                zip.beginPart(name + "-split", length);
                zip.appendToPart(content.substr(0, first));
                zip.appendToPart(content.substr(first, second - first));
                zip.appendToPart(content.substr(second));
                zip.endPart();
                // 16 starts times 26 lengths make 416 names, each written whole and split, 832
                // parts in all.
                written[name] = content;
                written[name + "-split"] = content;
            }
        }
        zip.finish();
    }
    const std::map<std::string, ReadBack> parts = readWithZlib(path);
    // Equal counts show every name reached the central directory once and none was lost or
    // duplicated.
    ASSERT_EQ(parts.size(), written.size());
    for (const auto &[name, content] : written) {
        const ReadBack &part = parts.at(name);
        EXPECT_EQ(part.recordedCrc, zlibCrc(content)) << name;
        EXPECT_TRUE(part.content == content && part.problem.empty()) << name << ": " << part.problem;
    }
}

TEST(ZipWriterTest, PiecesDeflatedApartReadBackAsOnePart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.zip");
    const std::string first = repeated("<row>first piece ", 60000);
    const std::string second = repeated("<row>second piece ", 60000);
    {
        ZipWriter zip(create(path));
        zip.addPart("small.xml", "<a/>");
        zip.beginPart("big.xml", first.size() + second.size() + 2);
        zip.appendToPart(first);
        zip.appendToPart(second);
        // An empty piece must add nothing, and the small piece after it must still follow the
        // large ones.
        zip.appendToPart("");
        zip.appendToPart("end");
        zip.endPart();
        // A part with no pieces at all must read back as empty content.
        zip.beginPart("empty.xml", 0);
        zip.endPart();
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "small.xml"), "<a/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "big.xml").toStdString(), first + second + "end");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "empty.xml"), "");
}

// Parts follow each other while the pieces of those before are still being deflated: each
// still reads back whole, in its place, with its own size and checksum.
TEST(ZipWriterTest, PartsBegunBeforeThoseBeforeAreWrittenReadBackInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("queued.zip");
    std::vector<std::pair<std::string, std::string>> parts;
    {
        ZipWriter zip(create(path));
        // Every third part is added whole; the rest take p % 4 + 1 pieces, from one to four, each
        // text naming its part and piece so a piece out of place fails the comparison.
        for (int p = 0; p < 12; ++p) {
            const std::string name = "part" + std::to_string(p) + ".xml";
            std::string content;
            if (p % 3 == 0) {
                content = "<small n=\"" + std::to_string(p) + "\"/>";
                zip.addPart(name, content);
            } else {
                zip.beginPart(name, 4 << 20);
                for (int piece = 0; piece < p % 4 + 1; ++piece) {
                    const std::string text = repeated("<row>part " + std::to_string(p) + " piece " + std::to_string(piece) + " ", 20000);
                    zip.appendToPart(text);
                    content += text;
                }
                zip.endPart();
            }
            parts.emplace_back(name, content);
        }
        zip.finish();
    }
    for (const auto &[name, content] : parts)
        EXPECT_EQ(testing_fakes::readXlsxPart(path, QString::fromStdString(name)).toStdString(), content) << name;
}

TEST(ZipWriterTest, PartThatMayPass4GiBGetsZip64HeaderReadersAccept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zip64.zip");
    {
        ZipWriter zip(create(path));
        // The bound alone, 5 GiB, decides the Zip64 form; only 12 bytes are handed over.
        zip.beginPart("huge.xml", std::uint64_t(5) << 30);
        zip.appendToPart("<sheetData/>");
        zip.endPart();
        zip.addPart("after.xml", "<b/>");
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "huge.xml"), "<sheetData/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "after.xml"), "<b/>");
    // The local header and the central directory agree: both carry a Zip64 field for the part
    // that might have passed 4 GiB, neither for the other.
    const QByteArray bytes = testing_fakes::readFile(path);
    // Finds the record with the given signature whose name matches and returns its 16-bit extra
    // field length, or -1 when none matches.
    const auto extraLength = [&](const char *signature, qsizetype nameAt, qsizetype extraAt, const QByteArray &name) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            if (bytes.mid(at + nameAt, name.size()) == name)
                return int(quint8(bytes[at + extraAt])) | int(quint8(bytes[at + extraAt + 1])) << 8;
        }
        return -1;
    };
    // 20 bytes is room for a Zip64 field's tag and length and two 8-byte sizes.
    EXPECT_EQ(extraLength("PK\x03\x04", 30, 28, "huge.xml"), 20);
    EXPECT_EQ(extraLength("PK\x01\x02", 46, 30, "huge.xml"), 20);
    EXPECT_EQ(extraLength("PK\x03\x04", 30, 28, "after.xml"), 0);
    EXPECT_EQ(extraLength("PK\x01\x02", 46, 30, "after.xml"), 0);
}

TEST(ZipWriterTest, FullDiskIsAFailureNamingTheCause)
{
    // /dev/full fails every write with "no space left", so the test needs it present.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    try {
        ZipWriter zip(create("/dev/full"));
        // About a megabyte of rows; the failure may be thrown here or from finish(), and either
        // reaches the catch.
        zip.addPart("big.xml", repeated("<row>", 100000));
        zip.finish();
        FAIL() << "writing to a full disk succeeded";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.kind(), platform::FailureKind::DiskFull);
        EXPECT_EQ(failure.text(), "the file could not be written: No space left on device");
    }
}

// A compressor that cannot start (here at a level ISA-L does not have) fails the part; the
// writer is then destroyed with pieces still queued and must neither crash nor hang.
TEST(ZipWriterTest, CompressorThatCannotStartIsASaveFailure)
{
    QTemporaryDir dir;
    try {
        // kMaxLevel + 1 lies outside the levels the compressor accepts, so deflating the first
        // piece fails.
        ZipWriter zip(create(dir.filePath("x.zip")), ZipWriter::kMaxLevel + 1);
        zip.beginPart("sheet.xml", 10000000);
        // Six pieces queue work on the writer's threads; during unwinding its destructor must wait
        // for those still running.
        for (int i = 0; i < 6; ++i)
            zip.appendToPart(repeated("<row>", 1000));
        zip.finish();
        FAIL() << "compressing succeeded";
    } catch (const SaveFailure &failure) {
        EXPECT_EQ(failure.kind(), SaveFailureKind::CompressionFailed);
        EXPECT_EQ(failure.text(), "the file could not be compressed");
    }
}

} // namespace
