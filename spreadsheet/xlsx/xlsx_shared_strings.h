#pragma once
// The shared strings part of an .xlsx file: every distinct text of the workbook once, which
// cells name by index.

#include <QString>

#include <cstdint>
#include <unordered_map>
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

private:
    // A hash over the UTF-16 units, eight bytes at a step, seeded per process: Qt's own string
    // hash took most of the time of saving a sheet of short texts.
    struct TextHash
    {
        std::size_t operator()(const QString &text) const noexcept;
    };

    std::unordered_map<QString, std::uint32_t, TextHash> m_index;
    std::vector<QString> m_texts;
    std::vector<bool> m_multiLine;
    std::uint64_t m_uses = 0;
    std::uint64_t m_sizeBound = 0; // of the part, in bytes
};

} // namespace spreadsheet
