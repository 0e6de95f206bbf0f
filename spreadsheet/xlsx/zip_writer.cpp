#include "spreadsheet/xlsx/zip_writer.h"

#include "spreadsheet/xlsx/xlsx_saver.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <ctime>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace spreadsheet {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion20 = 20;
constexpr std::uint16_t kVersion45 = 45; // needed to read Zip64 records
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
constexpr std::uint16_t kMax16 = 0xFFFF;
// Offsets inside a local header of the fields written once a part is complete.
constexpr std::uint64_t kCrcOffset = 14;
constexpr std::uint64_t kLocalHeaderSize = 30;
// A deflate stream's last, empty block (fixed Huffman codes, final bit set).
constexpr unsigned char kFinalBlock[] = {0x03, 0x00};
// The most bytes deflated as one piece, well within the 32-bit counts of ISA-L's stream.
constexpr std::size_t kLargestPiece = std::size_t(1) << 30;

class Bytes
{
public:
    Bytes &u16(std::uint16_t v)
    {
        m_bytes.push_back(char(v & 0xFF));
        m_bytes.push_back(char(v >> 8));
        return *this;
    }
    Bytes &u32(std::uint32_t v) { return u16(std::uint16_t(v & 0xFFFF)).u16(std::uint16_t(v >> 16)); }
    Bytes &u64(std::uint64_t v) { return u32(std::uint32_t(v & kMax32)).u32(std::uint32_t(v >> 32)); }
    Bytes &text(std::string_view s)
    {
        m_bytes += s;
        return *this;
    }
    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

std::uint32_t clamp32(std::uint64_t v) { return v >= kMax32 ? kMax32 : std::uint32_t(v); }

static_assert(ZipWriter::kMinLevel == ISAL_DEF_MIN_LEVEL && ZipWriter::kMaxLevel == ISAL_DEF_MAX_LEVEL);

// The working memory igzip asks for at each level, in the size its documentation suggests.
constexpr std::uint32_t kLevelBufferSize[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                              ISAL_DEF_LVL3_DEFAULT};

SaveFailure compressionFailure()
{
    return SaveFailure(SaveFailureKind::CompressionFailed, QStringLiteral("the file could not be compressed"));
}

} // namespace

ZipWriter::ZipWriter(std::unique_ptr<platform::OutputFile> file, int level) : m_file(std::move(file)), m_level(level)
{
    const unsigned cores = std::thread::hardware_concurrency();
    m_maxPending = cores > 1 ? cores + 1 : 2;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) && local.tm_year >= 80) {
        m_dosTime = std::uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
        m_dosDate = std::uint16_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    } else {
        m_dosDate = (1 << 5) | 1; // 1980-01-01
    }
}

ZipWriter::~ZipWriter()
{
    // Pieces still being deflated use no member of the writer, but they are waited for so that
    // no thread outlives it.
    for (Queued &queued : m_queue) {
        if (queued.piece.valid())
            queued.piece.wait();
    }
}

void ZipWriter::write(const void *data, std::size_t size)
{
    if (size == 0)
        return;
    m_file->write(static_cast<const char *>(data), size);
    m_offset += size;
}

void ZipWriter::patch(std::uint64_t offset, std::string_view bytes)
{
    m_file->writeAt(offset, bytes.data(), bytes.size());
}

void ZipWriter::addPart(std::string_view name, std::string_view content)
{
    beginPart(name, content.size());
    appendToPart(std::string(content));
    endPart();
}

void ZipWriter::beginPart(std::string_view name, std::uint64_t sizeBound)
{
    Entry entry;
    entry.name = std::string(name);
    // The deflated form of data that does not shrink is a little larger than the data.
    entry.zip64Header = m_zip64Always || sizeBound + sizeBound / 64 + 4096 >= kMax32;
    Bytes header;
    header.u32(kLocalHeaderSignature)
        .u16(entry.zip64Header ? kVersion45 : kVersion20)
        .u16(0)
        .u16(kDeflated)
        .u16(m_dosTime)
        .u16(m_dosDate)
        .u32(0) // checksum, written at the end of the part
        .u32(entry.zip64Header ? kMax32 : 0)
        .u32(entry.zip64Header ? kMax32 : 0)
        .u16(std::uint16_t(entry.name.size()))
        .u16(entry.zip64Header ? 20 : 0)
        .text(entry.name);
    if (entry.zip64Header)
        header.u16(0x0001).u16(16).u64(0).u64(0);
    m_entries.push_back(std::move(entry));
    m_queue.push_back({Queued::What::Header, m_entries.size() - 1, header.bytes(), {}});
    m_inPart = true;
}

ZipWriter::Deflated ZipWriter::deflatePiece(const std::string &piece, int level)
{
    if (level < kMinLevel || level > kMaxLevel)
        throw compressionFailure();
    // The piece is at hand whole, so it is deflated in one call of the one-shot encoder.
    const auto stream = std::make_unique<isal_zstream>(); // 80 KB, kept off the thread's stack
    isal_deflate_stateless_init(stream.get());
    const std::uint32_t levelBufferSize = kLevelBufferSize[level];
    const auto levelBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(levelBufferSize);
    stream->level = std::uint32_t(level);
    stream->level_buf = levelBufferSize > 0 ? levelBuffer.get() : nullptr;
    stream->level_buf_size = levelBufferSize;
    // A full flush without the end of the stream closes the piece on a byte boundary with no
    // reference to the bytes before it, so that pieces deflated apart join into one stream; the
    // writer ends the stream itself with an empty final block.
    stream->flush = FULL_FLUSH;
    stream->end_of_stream = 0;
    stream->next_in = reinterpret_cast<std::uint8_t *>(const_cast<char *>(piece.data()));
    stream->avail_in = std::uint32_t(piece.size());

    Deflated result;
    result.size = piece.size();
    // What the encoder needs at most: when deflating does not shrink the piece, it stores it as
    // it is, with five bytes before each block of at most 65,535.
    result.data.resize(piece.size() + 5 * (piece.size() / 65535 + 2) + 8);
    stream->next_out = reinterpret_cast<std::uint8_t *>(result.data.data());
    stream->avail_out = std::uint32_t(result.data.size());
    if (isal_deflate_stateless(stream.get()) != COMP_OK || stream->avail_in != 0)
        throw compressionFailure();
    result.data.resize(stream->total_out);
    return result;
}

void ZipWriter::appendToPart(std::string piece)
{
    if (piece.empty())
        return;
    // ISA-L counts a piece's bytes in 32 bits: one larger than that goes in several.
    if (piece.size() > kLargestPiece) {
        for (std::size_t at = 0; at < piece.size(); at += kLargestPiece)
            appendToPart(piece.substr(at, kLargestPiece));
        return;
    }
    // Checksummed here, in the order the pieces come, rather than beside the deflating: ISA-L
    // reads tens of GB/s, so a piece of 1 MB costs tens of microseconds, and there is no
    // checksum of pieces to combine afterwards.
    Entry &entry = m_entries.back();
    entry.crc = crc32_gzip_refl(entry.crc, reinterpret_cast<const unsigned char *>(piece.data()), piece.size());
    // Shared, so that the piece is still at hand when no thread can be started for it.
    const auto job = [p = std::make_shared<const std::string>(std::move(piece)), level = m_level] {
        return deflatePiece(*p, level);
    };
    std::future<Deflated> deflating;
    try {
        deflating = std::async(std::launch::async, job);
    } catch (const std::system_error &) {
        // No thread to be had: the piece is deflated here when its turn comes.
        deflating = std::async(std::launch::deferred, job);
    }
    m_queue.push_back({Queued::What::Piece, m_entries.size() - 1, {}, std::move(deflating)});
    ++m_piecesQueued;
    while (m_piecesQueued > m_maxPending)
        writeOldest();
}

void ZipWriter::appendToPartIfFull(std::string &piece)
{
    if (piece.size() < kPieceSize)
        return;
    appendToPart(std::exchange(piece, newPiece()));
}

std::string ZipWriter::newPiece()
{
    std::string piece;
    piece.reserve(kPieceSize + 256 * 1024);
    return piece;
}

void ZipWriter::writeOldest()
{
    // Taken out of the queue before a piece's result is asked for: a piece that failed leaves no
    // spent future behind for the destructor to wait on.
    Queued queued = std::move(m_queue.front());
    m_queue.pop_front();
    switch (queued.what) {
    case Queued::What::Header:
        m_entries[queued.entry].headerOffset = m_offset;
        write(queued.header);
        return;
    case Queued::What::Piece: {
        --m_piecesQueued;
        Deflated piece = queued.piece.get();
        Entry &entry = m_entries[queued.entry];
        entry.size += piece.size;
        entry.compressedSize += piece.data.size();
        write(piece.data);
        return;
    }
    case Queued::What::End:
        break;
    }
    write(kFinalBlock, sizeof kFinalBlock);
    Entry &entry = m_entries[queued.entry];
    entry.compressedSize += sizeof kFinalBlock;
    if (!entry.zip64Header && (entry.size >= kMax32 || entry.compressedSize >= kMax32))
        throw SaveFailure(SaveFailureKind::TooLarge, QStringLiteral("a part of the file grew past 4 GiB"));

    Bytes fields;
    fields.u32(entry.crc);
    if (!entry.zip64Header)
        fields.u32(std::uint32_t(entry.compressedSize)).u32(std::uint32_t(entry.size));
    patch(entry.headerOffset + kCrcOffset, fields.bytes());
    if (entry.zip64Header) {
        Bytes sizes;
        sizes.u64(entry.size).u64(entry.compressedSize);
        patch(entry.headerOffset + kLocalHeaderSize + entry.name.size() + 4, sizes.bytes());
    }
}

void ZipWriter::endPart()
{
    m_queue.push_back({Queued::What::End, m_entries.size() - 1, {}, {}});
    m_inPart = false;
}

void ZipWriter::writeCentralDirectory()
{
    const std::uint64_t start = m_offset;
    for (const Entry &entry : m_entries) {
        // A part whose local header has a Zip64 field has one here too, with both sizes: readers
        // refuse a package whose two headers disagree.
        const bool sizes64 = entry.zip64Header || entry.size >= kMax32 || entry.compressedSize >= kMax32;
        Bytes extra;
        if (sizes64)
            extra.u64(entry.size).u64(entry.compressedSize);
        if (entry.headerOffset >= kMax32)
            extra.u64(entry.headerOffset);
        const bool zip64 = !extra.bytes().empty();
        Bytes header;
        header.u32(kCentralHeaderSignature)
            .u16(zip64 || entry.zip64Header ? kVersion45 : kVersion20) // made by: MS-DOS file system
            .u16(zip64 || entry.zip64Header ? kVersion45 : kVersion20)
            .u16(0)
            .u16(kDeflated)
            .u16(m_dosTime)
            .u16(m_dosDate)
            .u32(entry.crc)
            .u32(sizes64 ? kMax32 : std::uint32_t(entry.compressedSize))
            .u32(sizes64 ? kMax32 : std::uint32_t(entry.size))
            .u16(std::uint16_t(entry.name.size()))
            .u16(zip64 ? std::uint16_t(4 + extra.bytes().size()) : 0)
            .u16(0)  // comment
            .u16(0)  // disk
            .u16(0)  // internal attributes
            .u32(0)  // external attributes
            .u32(clamp32(entry.headerOffset))
            .text(entry.name);
        if (zip64)
            header.u16(0x0001).u16(std::uint16_t(extra.bytes().size())).text(extra.bytes());
        write(header.bytes());
    }
    const std::uint64_t size = m_offset - start;
    const std::uint64_t count = m_entries.size();
    Bytes end;
    if (start >= kMax32 || size >= kMax32 || count >= kMax16) {
        const std::uint64_t zip64End = m_offset;
        end.u32(kZip64EndSignature)
            .u64(44)
            .u16(kVersion45)
            .u16(kVersion45)
            .u32(0)
            .u32(0)
            .u64(count)
            .u64(count)
            .u64(size)
            .u64(start);
        end.u32(kZip64LocatorSignature).u32(0).u64(zip64End).u32(1);
    }
    end.u32(kEndSignature)
        .u16(0)
        .u16(0)
        .u16(count >= kMax16 ? kMax16 : std::uint16_t(count))
        .u16(count >= kMax16 ? kMax16 : std::uint16_t(count))
        .u32(clamp32(size))
        .u32(clamp32(start))
        .u16(0);
    write(end.bytes());
}

void ZipWriter::finish()
{
    if (m_inPart)
        endPart();
    while (!m_queue.empty())
        writeOldest();
    writeCentralDirectory();
    m_file->close();
}

} // namespace spreadsheet
