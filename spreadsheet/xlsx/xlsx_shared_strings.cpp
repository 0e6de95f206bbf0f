/*
 * Gives each distinct text an index in order of first sight, counts every request, and writes the
 * texts as the shared strings part. indexOf grows the slot table before probing so that a free
 * slot always ends the probe. It then hashes the text and steps through slots linearly, comparing
 * the 32-bit tag before the text itself. On a miss it appends the text, its multi-line flag and
 * its share of the size bound. write reserves the part from that bound and passes the XML to the
 * ZipWriter entry by entry.
 */
#include "spreadsheet/xlsx/xlsx_shared_strings.h"

#include "spreadsheet/xlsx/xml_text.h"
#include "spreadsheet/xlsx/zip_writer.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace spreadsheet {

namespace {

// Shift, multiply and shift again, so bits from the top half of the word reach the low bits that
// the slot mask keeps.
std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// Drawn once per process from two 32-bit draws. Slot positions change from run to run, but indices
// do not, since they follow insertion order.
const std::uint64_t kSeed = [] {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}();

// The most one UTF-16 unit can take in the part ("_xHHHH_"), and what each entry adds.
constexpr std::uint64_t kBytesPerUnit = 7;
constexpr std::uint64_t kBytesPerEntry = 48;

// A hash over the UTF-16 units, eight bytes at a step, seeded per process so that a page cannot
// choose texts that fall on one slot; Qt's own string hash took most of the time of saving a
// sheet of short texts.
std::uint64_t hashOf(const QString &text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    std::size_t length = std::size_t(text.size()) * sizeof(char16_t);
    // The byte length is folded in first, because the zero-padded tail alone cannot tell "a" from
    // "a" followed by a zero unit.
    std::uint64_t h = kSeed ^ (length * 0x9E3779B97F4A7C15ULL);
    for (; length >= 8; bytes += 8, length -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        h = mix(h ^ word) + 0x9E3779B97F4A7C15ULL;
    }
    // The 0 to 7 bytes left over go into a zeroed word. A 5-unit text is 10 bytes: one full word,
    // then a 2-byte tail; an empty text copies nothing.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes, length);
    return mix(h ^ tail);
}

constexpr std::size_t kFirstSlots = 1024;

} // namespace

void XlsxSharedStrings::grow()
{
    // Doubling keeps the size a power of two (1024, 2048, ...) so that `& mask` stands for modulo;
    // the first call jumps from empty to 1024.
    std::vector<Slot> table(std::max(kFirstSlots, m_slots.size() * 2));
    const std::size_t mask = table.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.entry == 0)
            continue;
        // Slots keep only the upper-half tag, so each position is recomputed from the text.
        std::size_t at = std::size_t(hashOf(m_texts[slot.entry - 1])) & mask;
        while (table[at].entry != 0)
            at = (at + 1) & mask;
        table[at] = slot;
    }
    m_slots = std::move(table);
}

std::uint32_t XlsxSharedStrings::indexOf(const QString &text)
{
    ++m_uses;
    // With n texts this grows when 2(n+1) exceeds the slots, so the table stays at most half full
    // after the insert. For example, 512 texts in 1024 slots gives 1026 > 1024, so the table grows
    // to 2048.
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = hashOf(text);
    // The tag comes from the high 32 bits and the position from the low bits, so the tag still
    // filters texts that share a slot.
    const auto tag = std::uint32_t(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::size_t(hash) & mask;
    for (; m_slots[at].entry != 0; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.tag == tag && m_texts[slot.entry - 1] == text)
            return slot.entry - 1;
    }
    const auto index = std::uint32_t(m_texts.size());
    // The entry is stored as index plus one, because 0 marks a free slot.
    m_slots[at] = {index + 1, tag};
    m_texts.push_back(text);
    m_multiLine.push_back(text.contains(u'\n'));
    // A worst-case bound: a 10-unit text adds 7*10+48 = 118 bytes.
    m_sizeBound += kBytesPerUnit * std::uint64_t(text.size()) + kBytesPerEntry;
    return index;
}

void XlsxSharedStrings::write(ZipWriter &zip) const
{
    zip.beginPart("xl/sharedStrings.xml", m_sizeBound + 4096);
    std::string xml = ZipWriter::newPiece();
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
    // count includes every repeated request; uniqueCount is the number of distinct texts.
    appendInteger(xml, m_uses);
    xml += "\" uniqueCount=\"";
    appendInteger(xml, m_texts.size());
    xml += "\">";
    for (const QString &text : m_texts) {
        xml += needsPreservedSpace(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendXmlText(xml, text);
        xml += "</t></si>";
        zip.appendToPartIfFull(xml);
    }
    xml += "</sst>";
    zip.appendToPart(std::move(xml));
    zip.endPart();
}

} // namespace spreadsheet
