#pragma once
// A .zip file written front to back, as an .xlsx package is. Each part is deflated in pieces
// that are compressed side by side on every core and joined into one deflate stream; sizes
// and checksums are written into a part's header once the part is complete. Zip64 records
// appear only where a size or an offset needs them.
//
// Deflating and checksumming are ISA-L's (igzip and its CRC-32): a kept library in place of the
// deflate encoder and the CRC-32 we once wrote ourselves, faster than both and deflating a
// workbook's XML smaller (the README gives the figures).

#include "platform/file_system.h"

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

// Thread rules: one thread calls every member; the writer deflates on threads of its own and
// waits for them in appendToPart() (when too many wait), finish() and the destructor.
class ZipWriter
{
public:
    // Writes the package into `file`, deflating at ISA-L's `level`, kMinLevel to kMaxLevel;
    // kDefaultLevel shrinks a workbook's XML a little more than zlib's fastest level does, over
    // three times as fast. Members that write throw platform::Failure when the file does; compressing
    // (at a level outside that range, say) throws SaveFailure.
    static constexpr int kMinLevel = 0;
    static constexpr int kDefaultLevel = 1;
    static constexpr int kMaxLevel = 3;
    explicit ZipWriter(std::unique_ptr<platform::OutputFile> file, int level = kDefaultLevel);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Every part from now on in the Zip64 form, whatever its size: lets a small package show how
    // readers take the form that packages of several gigabytes need.
    void setZip64ForEveryPart(bool on) { m_zip64Always = on; }

    // A part whose whole content is at hand.
    void addPart(std::string_view name, std::string_view content);

    // A part handed over piece by piece. `sizeBound` is at least the part's full size; past
    // 4 GiB the part's header is written in the Zip64 form.
    void beginPart(std::string_view name, std::uint64_t sizeBound);
    void appendToPart(std::string piece);
    // Hands `piece` over once it holds kPieceSize bytes or more, leaving it empty and ready for
    // the next; writers call this after each row or entry.
    void appendToPartIfFull(std::string &piece);
    void endPart();

    // Writes the central directory and closes the file.
    void finish();

    // How large a piece a writer should collect before handing it over.
    static constexpr std::size_t kPieceSize = std::size_t(1) << 20;
    // An empty piece with room for kPieceSize bytes and the row or entry that passes it.
    static std::string newPiece();

private:
    struct Entry
    {
        std::string name;
        std::uint64_t headerOffset = 0;
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
        std::uint32_t crc = 0;
        bool zip64Header = false;
    };
    struct Deflated
    {
        std::string data;
        std::uint64_t size = 0;
    };

    // What waits to be written, in file order: a part's local header, a piece being deflated, or
    // the end of a part (its last block, and its sizes and checksum patched into its header).
    // A part is begun while the pieces of the one before are still being deflated.
    struct Queued
    {
        enum class What { Header, Piece, End } what;
        std::size_t entry;
        std::string header;
        std::future<Deflated> piece;
    };

    static Deflated deflatePiece(const std::string &piece, int level);
    void writeOldest();
    void write(const void *data, std::size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // Overwrites bytes written before, leaving the write position at the end.
    void patch(std::uint64_t offset, std::string_view bytes);
    void writeCentralDirectory();

    std::unique_ptr<platform::OutputFile> m_file;
    bool m_zip64Always = false;
    int m_level;
    std::uint64_t m_offset = 0;
    std::vector<Entry> m_entries;
    bool m_inPart = false;
    std::deque<Queued> m_queue;
    std::size_t m_piecesQueued = 0;
    std::size_t m_maxPending = 2;
    std::uint16_t m_dosTime = 0;
    std::uint16_t m_dosDate = 0;
};

} // namespace spreadsheet
