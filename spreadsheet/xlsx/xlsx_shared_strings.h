#pragma once
// The shared strings part of an .xlsx file: every distinct text of the workbook once, which
// cells name by index.

#include <QString>

#include <cstdint>
#include <vector>

namespace spreadsheet {

class ZipWriter;

class XlsxSharedStrings
{
public:
    // The index of `text`, adding it on first sight.
    std::uint32_t indexOf(const QString &text);
    // Whether the text at `index` runs over several lines.
    bool isMultiLine(std::uint32_t index) const { return m_multiLine[index]; }

    // Writes the part "xl/sharedStrings.xml".
    void write(ZipWriter &zip) const;

    std::uint32_t count() const { return std::uint32_t(m_texts.size()); }

private:
    // The texts are found through a table of open addressing: a slot holds the number of a text
    // (its index plus one, 0 for a free slot) and part of its hash, so that most slots are passed
    // over without comparing texts. A map of nodes spent most of a save's time on short texts
    // looking them up.
    struct Slot
    {
        std::uint32_t entry = 0;
        std::uint32_t tag = 0;
    };
    void grow();

    std::vector<Slot> m_slots; // a power of two, never more than half full
    std::vector<QString> m_texts;
    std::vector<bool> m_multiLine;
    std::uint64_t m_uses = 0;
    std::uint64_t m_sizeBound = 0; // of the part, in bytes
};

} // namespace spreadsheet
