#include "spreadsheet/xlsx/xlsx_shared_strings.h"

#include "spreadsheet/xlsx/xml_text.h"
#include "spreadsheet/xlsx/zip_writer.h"

#include <cstring>
#include <random>

namespace spreadsheet {

namespace {

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

const std::uint64_t kSeed = [] {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}();

// The most one UTF-16 unit can take in the part ("_xHHHH_"), and what each entry adds.
constexpr std::uint64_t kBytesPerUnit = 7;
constexpr std::uint64_t kBytesPerEntry = 48;
} // namespace

std::size_t XlsxSharedStrings::TextHash::operator()(const QString &text) const noexcept
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    std::size_t length = std::size_t(text.size()) * sizeof(char16_t);
    std::uint64_t h = kSeed ^ (length * 0x9E3779B97F4A7C15ULL);
    for (; length >= 8; bytes += 8, length -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        h = mix(h ^ word) + 0x9E3779B97F4A7C15ULL;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes, length);
    return std::size_t(mix(h ^ tail));
}

std::uint32_t XlsxSharedStrings::indexOf(const QString &text)
{
    ++m_uses;
    const auto index = std::uint32_t(m_texts.size());
    if (const auto [it, added] = m_index.try_emplace(text, index); !added)
        return it->second;
    m_texts.push_back(text);
    m_multiLine.push_back(text.contains(u'\n'));
    m_sizeBound += kBytesPerUnit * std::uint64_t(text.size()) + kBytesPerEntry;
    return index;
}

void XlsxSharedStrings::write(ZipWriter &zip) const
{
    zip.beginPart("xl/sharedStrings.xml", m_sizeBound + 4096);
    std::string xml = ZipWriter::newPiece();
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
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
