/*
 * Collects the distinct cell texts for the shared-strings part and writes them out. indexOf gives
 * each new text the next index in first-seen order, counts every use, and grows an upper bound on
 * the part's size. write then streams the texts into the zip in that same order. Every indexOf
 * call has to come before write, because the counts and the size bound are read there.
 */
#include "spreadsheet/xlsx_shared_strings.h"

#include "spreadsheet/xml_text.h"
#include "spreadsheet/zip_writer.h"

namespace spreadsheet {

namespace {
// The most one UTF-16 unit can take in the part ("_xHHHH_"), and what each entry adds.
constexpr std::uint64_t kBytesPerUnit = 7;
constexpr std::uint64_t kBytesPerEntry = 48;
} // namespace

std::uint32_t XlsxSharedStrings::indexOf(const QString &text)
{
    // Counted on every call, repeats included, so it becomes the part's count attribute while
    // m_texts.size() becomes uniqueCount.
    ++m_uses;
    if (const auto it = m_index.constFind(text); it != m_index.cend())
        return *it;
    // The index is the text's position in m_texts, so the first text gets 0. A repeat returns at
    // the lookup above and leaves the bound unchanged.
    const auto index = std::uint32_t(m_texts.size());
    m_index.insert(text, index);
    m_texts.push_back(text);
    m_multiLine.push_back(text.contains(u'\n'));
    // Example: a 10-unit text adds 7 * 10 + 48 = 118 bytes to the bound.
    m_sizeBound += kBytesPerUnit * std::uint64_t(text.size()) + kBytesPerEntry;
    return index;
}

void XlsxSharedStrings::write(ZipWriter &zip) const
{
    // The extra 4096 covers the XML declaration, the opening sst tag with its counts and the
    // closing tag, which m_sizeBound leaves out.
    zip.beginPart("xl/sharedStrings.xml", m_sizeBound + 4096);
    std::string xml;
    xml.reserve(ZipWriter::kPieceSize + 256 * 1024);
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
        // The buffer goes to the zip once it reaches a piece, so memory stays near one piece. The
        // extra reserved room holds an entry that crosses the threshold.
        if (xml.size() >= ZipWriter::kPieceSize) {
            zip.appendToPart(std::move(xml));
            // A moved-from string has an unspecified state, so it is reset to a known empty string
            // before reserving again.
            xml = std::string();
            xml.reserve(ZipWriter::kPieceSize + 256 * 1024);
        }
    }
    xml += "</sst>";
    zip.appendToPart(std::move(xml));
    zip.endPart();
}

} // namespace spreadsheet
