/*
 * Builds the styles part. Each distinct request (number format, wrap, link) maps to one
 * cell-format entry, whose font and fill are interned by their XML text so that equal ones share
 * an index. The constructor puts the defaults at index 0 (and the two reserved fills at 0 and 1),
 * which later entries and xml() rely on. cellFormat caches by a packed key; addCellFormat resolves
 * the number format to a built-in, custom or rejected id. Past kMaxCellFormats it falls back to
 * the closest existing entry. Each problem is recorded once in m_problems.
 */
#include "spreadsheet/xlsx/xlsx_styles.h"

#include "spreadsheet/xlsx/number_format_check.h"

#include "spreadsheet/xlsx/xml_text.h"

#include <array>
#include <cstdio>
#include <utility>

namespace spreadsheet {

namespace {

// Lower ids are left to the built-ins; custom codes take 164, 165 and on, in order of first use.
constexpr std::uint32_t kFirstCustomNumberFormat = 164;
constexpr std::int32_t kLinkColor = 0x0563C1;

// Number formats every spreadsheet application knows by id, whatever its language.
constexpr std::array<std::pair<const char16_t *, std::uint32_t>, 9> kBuiltInFormats{{
    {u"General", 0},
    {u"0", 1},
    {u"0.00", 2},
    {u"#,##0", 3},
    {u"#,##0.00", 4},
    {u"0%", 9},
    {u"0.00%", 10},
    {u"0.00E+00", 11},
    {u"@", 49},
}};

std::string rgb(std::int32_t color)
{
    char text[9];
    // Keeps the low 24 bits behind "FF", e.g. 0x0563C1 becomes "FF0563C1"; 8 characters plus the
    // terminator fit in 9.
    std::snprintf(text, sizeof text, "FF%06X", unsigned(color) & 0xFFFFFFu);
    return text;
}

const char *alignmentName(HAlign align)
{
    switch (align) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    case HAlign::Justify: return "justify";
    // General breaks out to the shared return, which also serves any value not listed.
    case HAlign::General: break;
    }
    return "general";
}

// The XML string is also the font's identity: formats that agree on bold, italic, underline and
// colour get the same string and so the same font index.
std::string fontXml(const CellFormat &f)
{
    std::string xml = "<font>";
    if (f.bold)
        xml += "<b/>";
    if (f.italic)
        xml += "<i/>";
    if (f.underline)
        xml += "<u/>";
    xml += "<sz val=\"11\"/>";
    if (f.fontColor != kNoColor)
        xml += "<color rgb=\"" + rgb(f.fontColor) + "\"/>";
    xml += "<name val=\"Calibri\"/><family val=\"2\"/></font>";
    return xml;
}

std::string fillXml(std::int32_t color)
{
    return "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + rgb(color) +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
}

} // namespace

XlsxStyles::XlsxStyles()
{
    // Interned first so that the default font is index 0, the one Xf() and cellStyleXfs name.
    intern(m_fonts, m_fontIndex, fontXml(CellFormat()));
    // The first two fills are reserved by the format: none and the grey pattern.
    intern(m_fills, m_fillIndex, "<fill><patternFill patternType=\"none\"/></fill>");
    intern(m_fills, m_fillIndex, "<fill><patternFill patternType=\"gray125\"/></fill>");
    // Index 0 is registered under key 0 (format 0, no wrap, no link), so that request returns 0
    // without going through addCellFormat.
    m_cellFormats.push_back(Xf());
    m_byKey.emplace(0, 0);
}

std::uint32_t XlsxStyles::intern(std::vector<std::string> &table, std::map<std::string, std::uint32_t> &index,
                                 std::string xml)
{
    // emplace leaves an existing entry alone, so repeated XML keeps its first index; the table
    // stores a copy of the key.
    const auto [it, added] = index.emplace(std::move(xml), std::uint32_t(table.size()));
    if (added)
        table.push_back(it->first);
    return it->second;
}

std::uint32_t XlsxStyles::cellFormat(FormatId format, bool wrap, bool link)
{
    // Puts the format above two flag bits. Format 5 with wrap and no link gives 5<<2|2 = 22.
    const std::uint64_t key = (std::uint64_t(format) << 2) | (wrap ? 2 : 0) | (link ? 1 : 0);
    if (auto it = m_byKey.find(key); it != m_byKey.end())
        return it->second;
    CellFormat f = formatOf(format);
    // Only a cell with no look of its own gets the link look; a styled link keeps its style.
    if (link && f.isDefault()) {
        f.underline = true;
        f.fontColor = kLinkColor;
    }
    const std::uint32_t index = addCellFormat(f, wrap);
    m_byKey.emplace(key, index);
    return index;
}

std::uint32_t XlsxStyles::addCellFormat(CellFormat f, bool wrap)
{
    Xf xf;
    xf.numberFormat = numberFormatId(f.numberFormat);
    xf.font = intern(m_fonts, m_fontIndex, fontXml(f));
    // Fill 0 means none; interned fills start at 2, after the two reserved ones.
    xf.fill = f.fillColor == kNoColor ? 0 : intern(m_fills, m_fillIndex, fillXml(f.fillColor));
    xf.align = f.align;
    xf.wrap = wrap || f.wrap;
    // The fallback index is still cached under the key by cellFormat, so the search runs once per
    // key.
    if (m_cellFormats.size() >= kMaxCellFormats)
        return closestCellFormat(xf);
    m_cellFormats.push_back(xf);
    return std::uint32_t(m_cellFormats.size() - 1);
}

// Past the most cell formats readers take, a cell takes the format nearest to its own: the same
// number format above all (it decides how the value reads), then the font, the fill, the rest.
std::uint32_t XlsxStyles::closestCellFormat(const Xf &wanted)
{
    if (!m_reportedFormatLimit) {
        m_reportedFormatLimit = true;
        m_problems << QStringLiteral("the workbook uses more than 64,000 cell formats, the most a workbook can hold; "
                                     "the cells past them take the closest of those");
    }
    std::uint32_t best = 0;
    int bestScore = -1;
    for (std::uint32_t i = 0; i < m_cellFormats.size(); ++i) {
        const Xf &xf = m_cellFormats[i];
        // The weights 8, 4, 2 and 1 make each match outrank all those below it together: a
        // number-format match (8) beats font, fill and alignment (7). A score of 15 is an exact
        // match and stops the search; ties keep the lowest index.
        const int score = (xf.numberFormat == wanted.numberFormat ? 8 : 0) + (xf.font == wanted.font ? 4 : 0)
            + (xf.fill == wanted.fill ? 2 : 0) + (xf.align == wanted.align && xf.wrap == wanted.wrap ? 1 : 0);
        if (score > bestScore) {
            best = i;
            bestScore = score;
            if (score == 15)
                break;
        }
    }
    return best;
}

std::uint32_t XlsxStyles::numberFormatId(const QString &code)
{
    if (code.isEmpty())
        return 0;
    // Rejected codes are remembered, so the check and its message happen once per code.
    if (m_invalidCodes.contains(code))
        return 0;
    for (const auto &[text, id] : kBuiltInFormats) {
        if (code == QStringView(text))
            return id;
    }
    if (auto it = m_numberFormats.constFind(code); it != m_numberFormats.cend())
        return *it;
    // A code readers would refuse, or read a date into, is left out: the values keep General.
    if (const QString problem = numberFormatProblem(code); !problem.isEmpty()) {
        m_invalidCodes.insert(code);
        m_problems << QStringLiteral("the number format \"%1\" was left out (%2); its values show as General")
                          .arg(code, problem);
        return 0;
    }
    // Ids follow the list position, with the first custom code at 164 and the next at 165. xml()
    // writes id 164+i for position i.
    const auto id = std::uint32_t(kFirstCustomNumberFormat + m_customCodes.size());
    m_customCodes.push_back(code);
    m_numberFormats.insert(code, id);
    return id;
}

std::string XlsxStyles::xml() const
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!m_customCodes.empty()) {
        xml += "<numFmts count=\"" + std::to_string(m_customCodes.size()) + "\">";
        for (std::size_t i = 0; i < m_customCodes.size(); ++i) {
            xml += "<numFmt numFmtId=\"" + std::to_string(kFirstCustomNumberFormat + i) + "\" formatCode=\"";
            appendXmlAttribute(xml, m_customCodes[i]);
            xml += "\"/>";
        }
        xml += "</numFmts>";
    }
    xml += "<fonts count=\"" + std::to_string(m_fonts.size()) + "\">";
    for (const std::string &font : m_fonts)
        xml += font;
    xml += "</fonts><fills count=\"" + std::to_string(m_fills.size()) + "\">";
    for (const std::string &fill : m_fills)
        xml += fill;
    // One empty border and one style xf, which every cell xf names through borderId 0 and xfId 0.
    xml += "</fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml += "<cellXfs count=\"" + std::to_string(m_cellFormats.size()) + "\">";
    for (const Xf &xf : m_cellFormats) {
        xml += "<xf numFmtId=\"" + std::to_string(xf.numberFormat) + "\" fontId=\"" + std::to_string(xf.font) +
               "\" fillId=\"" + std::to_string(xf.fill) + "\" borderId=\"0\" xfId=\"0\"";
        // Each apply flag is written only when that part differs from index 0.
        if (xf.numberFormat != 0)
            xml += " applyNumberFormat=\"1\"";
        if (xf.font != 0)
            xml += " applyFont=\"1\"";
        if (xf.fill != 0)
            xml += " applyFill=\"1\"";
        // With neither alignment nor wrap, the element closes at once; otherwise it gets an
        // alignment child.
        if (xf.align == HAlign::General && !xf.wrap) {
            xml += "/>";
            continue;
        }
        xml += " applyAlignment=\"1\"><alignment";
        if (xf.align != HAlign::General)
            xml += std::string(" horizontal=\"") + alignmentName(xf.align) + "\"";
        if (xf.wrap)
            xml += " wrapText=\"1\"";
        xml += "/></xf>";
    }
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return xml;
}

} // namespace spreadsheet
