#pragma once
// The styles part of an .xlsx file: one cell format for each look the saved cells use, with
// the fonts, fills and number formats they need, each written once.

#include "spreadsheet/model/cell_format.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

class XlsxStyles
{
public:
    XlsxStyles();

    // The index of the cell format for `format`. `wrap` adds text wrapping (for text on several
    // lines); `link` gives a cell that has no look of its own the look of a link.
    std::uint32_t cellFormat(FormatId format, bool wrap, bool link);

    // The whole styles part.
    std::string xml() const;

    // What could not be kept as it was (invalid number formats, formats past the limit), each
    // said once.
    const QStringList &problems() const { return m_problems; }

    // The most cell formats the strictest readers take.
    static constexpr std::size_t kMaxCellFormats = 64000;

private:
    struct Xf
    {
        std::uint32_t numberFormat = 0;
        std::uint32_t font = 0;
        std::uint32_t fill = 0;
        HAlign align = HAlign::General;
        bool wrap = false;
    };

    std::uint32_t addCellFormat(CellFormat format, bool wrap);
    std::uint32_t closestCellFormat(const Xf &wanted);
    std::uint32_t numberFormatId(const QString &code);
    static std::uint32_t intern(std::vector<std::string> &table, std::map<std::string, std::uint32_t> &index,
                                std::string xml);

    std::unordered_map<std::uint64_t, std::uint32_t> m_byKey;
    std::vector<Xf> m_cellFormats;
    std::vector<std::string> m_fonts;
    std::map<std::string, std::uint32_t> m_fontIndex;
    std::vector<std::string> m_fills;
    std::map<std::string, std::uint32_t> m_fillIndex;
    QHash<QString, std::uint32_t> m_numberFormats; // custom codes by text
    std::vector<QString> m_customCodes;            // ids 164, 165, ...
    QSet<QString> m_invalidCodes;
    QStringList m_problems;
    bool m_reportedFormatLimit = false;
};

} // namespace spreadsheet
