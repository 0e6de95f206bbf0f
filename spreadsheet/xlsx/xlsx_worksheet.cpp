/*
 * Writes one sheet as the worksheet XML part of an .xlsx package, streamed into the zip writer
 * instead of built whole. A Writer first plans the hyperlinks, then bounds the part's size so the
 * zip writer can pick its header form, then emits the head, column widths, rows of cells, merged
 * areas and links in that order. All XML goes into one buffer that is handed over whenever it
 * fills. Cell texts become indexes into the shared strings, and formats become indexes from the
 * styles. Anything that cannot be kept exactly is reported in the part's problems and the write
 * carries on.
 */
#include "spreadsheet/xlsx/xlsx_worksheet.h"

#include "spreadsheet/model/references.h"
#include "spreadsheet/xlsx/link_target.h"
#include "spreadsheet/xlsx/xlsx_shared_strings.h"
#include "spreadsheet/xlsx/xlsx_styles.h"
#include "spreadsheet/xlsx/xml_text.h"
#include "spreadsheet/xlsx/zip_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace spreadsheet {

namespace {

constexpr qsizetype kMaxCellText = 32767;
constexpr qsizetype kMaxLinkLength = 2079;
constexpr std::size_t kMaxLinks = 65530;
constexpr double kMaxColumnWidth = 255;
// Bytes in the part at most for each cell, row, merged area, link and column width.
constexpr std::uint64_t kBytesPerCell = 80;
constexpr std::uint64_t kBytesPerRow = 40;
constexpr std::uint64_t kBytesPerMerge = 48;
constexpr std::uint64_t kBytesPerLink = 96;
constexpr std::uint64_t kBytesPerWidth = 96;
constexpr std::uint64_t kBytesPerLocationUnit = 6;

// Room made for a cell: the longest is a reference (3 letters, 7 digits), a style, the type
// and the value, some 80 bytes.
constexpr std::size_t kLongestCell = 128;

// Copies a string literal without its terminating zero and returns the position just past it; N
// counts the terminator, so "<c r=\"" copies 6 bytes.
template <std::size_t N>
char *put(char *at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// Used where the text is picked at run time, as in the Boolean case, where the conditional yields
// a plain pointer and the length must be measured.
char *put(char *at, const char *text)
{
    const std::size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return at + length;
}

// Rows are 0-based in the model but 1-based in a reference, hence row + 1.
QString cellName(std::int32_t row, std::int32_t column) { return columnLetters(column) + QString::number(row + 1); }

void appendReference(std::string &out, std::int32_t row, std::int32_t column)
{
    appendColumnLetters(out, column);
    appendInteger(out, std::uint64_t(row) + 1);
}

// A single-cell area is written as one reference; any larger area is written as top-left and
// bottom-right joined by a colon.
void appendArea(std::string &out, const CellRect &area)
{
    appendReference(out, area.top, area.left);
    if (area.bottom != area.top || area.right != area.left) {
        out.push_back(':');
        appendReference(out, area.bottom, area.right);
    }
}

// A link as the sheet keeps it: where it goes outside the workbook (a relationship) and the
// place inside the target it points at.
struct PlannedLink
{
    SheetModel::Position position;
    std::size_t relationship = 0; // 1-based; 0 when the link has no target outside
    QString location;
};

class Writer
{
public:
    Writer(ZipWriter &zip, const SheetModel &sheet, WorksheetPart &part, XlsxStyles &styles,
           XlsxSharedStrings &strings)
        : m_zip(zip), m_sheet(sheet), m_part(part), m_styles(styles), m_strings(strings)
    {
    }

    // The order matters: planLinks fills m_links, which both sizeBound and writeCells read, and
    // beginPart must come before any piece is appended.
    void write()
    {
        planLinks();
        m_zip.beginPart(m_part.name, sizeBound());
        m_xml = ZipWriter::newPiece();
        writeHead();
        writeCells();
        writeMerges();
        writeLinks();
        m_xml += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                 "footer=\"0.3\"/></worksheet>";
        m_zip.appendToPart(std::move(m_xml));
        m_zip.endPart();
    }

private:
    // Problems are collected in the part rather than thrown, so one bad cell or link never stops
    // the sheet from being written.
    void problem(const SheetModel::Position &at, const QString &what)
    {
        m_part.problems << QStringLiteral("Sheet \"%1\", cell %2: %3").arg(m_sheet.name(), cellName(at.first, at.second), what);
    }

    // m_links keeps the order that hyperlinks() gives. writeCells walks it in step with rows and
    // columns and takes the last link's row as the furthest row holding a link.
    void planLinks()
    {
        for (const auto &[position, target] : m_sheet.hyperlinks()) {
            if (target.isEmpty())
                continue;
            if (m_links.size() == kMaxLinks) {
                problem(position, QStringLiteral("the link \"%1\" could not be kept (a sheet holds at most 65,530 links)").arg(target));
                continue;
            }
            PlannedLink link{position, 0, QString()};
            // The target is split at its first '#'. "book.xlsx#Sheet2!A1" gives outside
            // "book.xlsx" and location "Sheet2!A1", while "#Sheet2!A1" gives only a location and
            // no relationship.
            const qsizetype hash = target.indexOf(u'#');
            const QString outside = hash < 0 ? target : target.left(hash);
            if (hash >= 0)
                link.location = target.mid(hash + 1);
            if (outside.isEmpty() && link.location.isEmpty())
                continue; // "#" alone points nowhere
            std::optional<QString> uri;
            if (!outside.isEmpty()) {
                uri = linkTargetUri(outside);
                if (!uri) {
                    problem(position, QStringLiteral("the link \"%1\" could not be kept (it is not a valid address)").arg(target));
                    continue;
                }
            }
            // What is written is measured: escaping lengthens an address.
            if (uri && uri->size() > kMaxLinkLength) {
                problem(position, QStringLiteral("the link \"%1\" could not be kept (it is longer than the 2,079 characters a link can hold)").arg(target));
                continue;
            }
            // Outside targets are numbered in the order they are kept: the first becomes
            // relationship 1, written as rId1 in writeLinks. Equal targets are not merged, so each
            // one gets its own relationship.
            if (uri) {
                m_part.outside.push_back(*uri);
                link.relationship = m_part.outside.size();
            }
            // Locations are counted in UTF-16 units because writeLinks escapes them, and one unit
            // may grow to several bytes there.
            m_locationUnits += std::uint64_t(link.location.size());
            m_links.push_back(std::move(link));
        }
    }

    // For example, 1,000 used cells, 100 rows and 2 links with no locations, merges or widths give
    // 4096 + 1002×80 + 100×40 + 2×96 = 88,448 bytes. The cell count includes the links, since a
    // link on an unused cell still writes an empty cell.
    std::uint64_t sizeBound() const
    {
        // Only cells that are written count: a row stored up to its last cell may hold many
        // empty ones, and an estimate past 4 GiB puts the part into the Zip64 form.
        std::uint64_t cells = m_links.size();
        for (std::int32_t r = 0; r < m_sheet.storedRowCount(); ++r) {
            for (const Cell &cell : m_sheet.storedRow(r))
                cells += cell.isUsed() ? 1 : 0;
        }
        // Hidden rows are added because a hidden row past the stored ones still gets its own row
        // element.
        const auto rows = std::uint64_t(m_sheet.storedRowCount()) + std::uint64_t(m_sheet.hiddenRows().count());
        return 4096 + cells * kBytesPerCell + rows * kBytesPerRow +
               m_sheet.merges().size() * kBytesPerMerge + m_links.size() * kBytesPerLink +
               m_locationUnits * kBytesPerLocationUnit + (m_sheet.columnWidths().size() + std::uint64_t(m_sheet.hiddenColumns().count())) * kBytesPerWidth;
    }

    void writeHead()
    {
        m_xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<dimension ref=\"";
        // A sheet with no used area gets the default CellRect written as its dimension.
        appendArea(m_xml, m_sheet.usedArea().value_or(CellRect()));
        m_xml += "\"/><sheetViews><sheetView ";
        if (m_part.active)
            m_xml += "tabSelected=\"1\" ";
        m_xml += "workbookViewId=\"0\"";
        const auto [row, column] = m_sheet.selectedCell();
        // A selection is written only when the selected cell is not the first one, so an unmoved
        // selection adds nothing.
        if (row != 0 || column != 0) {
            m_xml += "><selection activeCell=\"";
            appendReference(m_xml, row, column);
            m_xml += "\" sqref=\"";
            appendReference(m_xml, row, column);
            m_xml += "\"/></sheetView></sheetViews>";
        } else {
            m_xml += "/></sheetViews>";
        }
        m_xml += "<sheetFormatPr defaultRowHeight=\"15\"/>";
        writeColumns();
    }

    // Columns with a width or hidden, each its own <col>, in order.
    void writeColumns()
    {
        const auto &widths = m_sheet.columnWidths();
        const HiddenLines &hidden = m_sheet.hiddenColumns();
        if (widths.empty() && hidden.empty())
            return;
        // Hidden and widened columns are merged, sorted and de-duplicated, so a column that is
        // both gets a single <col> carrying both attributes.
        std::vector<std::int32_t> columns = hidden.lines();
        for (const auto &[column, pixels] : widths)
            columns.push_back(column);
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        m_xml += "<cols>";
        for (std::int32_t column : columns) {
            m_xml += "<col min=\"";
            appendInteger(m_xml, std::uint64_t(column) + 1);
            m_xml += "\" max=\"";
            appendInteger(m_xml, std::uint64_t(column) + 1);
            if (const auto width = widths.find(column); width != widths.end()) {
                // Widths are counted in widths of a digit (7 pixels in the default font), in 256ths.
                const double digits = std::min(kMaxColumnWidth, std::floor(std::max(0.0, width->second) * 256 / 7) / 256);
                m_xml += "\" width=\"";
                appendNumber(m_xml, digits);
                m_xml += "\" customWidth=\"1";
            }
            m_xml += hidden.contains(column) ? "\" hidden=\"1\"/>" : "\"/>";
        }
        m_xml += "</cols>";
    }

    void writeCells()
    {
        m_xml += "<sheetData>";
        // kEmpty stands in for a link on a cell that holds nothing, so the hyperlink still has a
        // cell to sit on.
        static const Cell kEmpty;
        auto link = m_links.cbegin();
        const auto linkEnd = m_links.cend();
        const std::int32_t storedRows = m_sheet.storedRowCount();
        const HiddenLines &hidden = m_sheet.hiddenRows();
        const std::int32_t lastRow = std::max({storedRows - 1, m_links.empty() ? -1 : m_links.back().position.first,
                                               hidden.last()});
        for (std::int32_t r = 0; r <= lastRow; ++r) {
            // The row number is formatted once per row and reused by the row tag and every cell
            // reference in it.
            const auto rowDigits = std::to_chars(m_rowDigits, m_rowDigits + sizeof m_rowDigits, std::uint64_t(r) + 1);
            m_rowDigitsLength = std::size_t(rowDigits.ptr - m_rowDigits);
            m_rowOpen = false;
            m_rowHidden = hidden.contains(r);
            if (r < storedRows) {
                const std::vector<Cell> &cells = m_sheet.storedRow(r);
                for (std::int32_t c = 0; c < std::int32_t(cells.size()); ++c) {
                    // Any links still pending on this row before column c are written first, so
                    // cells stay in ascending column order.
                    for (; link != linkEnd && link->position.first == r && link->position.second < c; ++link)
                        writeCell(r, link->position.second, kEmpty, true);
                    const bool isLink = link != linkEnd && link->position == SheetModel::Position{r, c};
                    if (isLink)
                        ++link;
                    const Cell &cell = cells[size_t(c)];
                    if (cell.isUsed() || isLink)
                        writeCell(r, c, cell, isLink);
                }
            }
            // This writes the links past the row's stored cells, or on rows that are not stored at
            // all.
            for (; link != linkEnd && link->position.first == r; ++link)
                writeCell(r, link->position.second, kEmpty, true);
            // A row with no written cells gets no element, unless it is hidden; then it becomes a
            // self-closing hidden row.
            if (m_rowOpen)
                m_xml += "</row>";
            else if (m_rowHidden)
                openRow("/>"); // hidden and empty
            // The buffer is offered to the zip writer only between rows, so no handed-over piece
            // ends partway through a row.
            m_zip.appendToPartIfFull(m_xml);
        }
        m_xml += "</sheetData>";
    }

    void openRow(const char *end)
    {
        m_xml += "<row r=\"";
        m_xml += std::string_view(m_rowDigits, m_rowDigitsLength);
        m_xml += m_rowHidden ? "\" hidden=\"1\"" : "\"";
        m_xml += end;
    }

    // A cell is written through a pointer into room made for the longest one, which is then cut
    // to what was written: far cheaper than appending it piece by piece.
    void writeCell(std::int32_t r, std::int32_t c, const Cell &cell, bool isLink)
    {
        if (!m_rowOpen) {
            openRow(">");
            m_rowOpen = true;
        }
        // The string index is looked up before m_xml is resized, and cellText may cut the text and
        // report the cut. For a cell that is not text, the index stays 0 and is never written.
        const std::uint32_t index = cell.kind == CellKind::Text ? m_strings.indexOf(cellText(r, c, cell.text)) : 0;
        const std::size_t used = m_xml.size();
        // kLongestCell must cover the longest output: a reference, a style index of up to
        // kLongestInteger digits, and a number of up to kLongestNumber bytes.
        m_xml.resize(used + kLongestCell);
        char *at = m_xml.data() + used;
        at = put(at, "<c r=\"");
        at = writeColumnLetters(at, c);
        at = std::copy_n(m_rowDigits, m_rowDigitsLength, at);
        *at++ = '"';
        switch (cell.kind) {
        case CellKind::Text:
            at = writeStyle(at, cell.format, m_strings.isMultiLine(index), isLink);
            at = put(at, " t=\"s\"><v>");
            at = writeInteger(at, index);
            at = put(at, "</v></c>");
            break;
        case CellKind::Number:
            at = writeStyle(at, cell.format, false, isLink);
            // Infinities and NaN have no numeric form in the file, so they are written as a #NUM!
            // error cell.
            if (std::isfinite(cell.number)) {
                at = put(at, "><v>");
                at = writeNumber(at, cell.number);
                at = put(at, "</v></c>");
            } else {
                at = put(at, " t=\"e\"><v>#NUM!</v></c>");
            }
            break;
        case CellKind::Boolean:
            at = writeStyle(at, cell.format, false, isLink);
            // Booleans are held in number, and any nonzero value is written as 1.
            at = put(at, cell.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
            break;
        case CellKind::Empty:
            at = writeStyle(at, cell.format, false, isLink);
            at = put(at, "/>");
            break;
        }
        // This shrinks the buffer back to the bytes actually written, leaving no spare room in the
        // XML.
        m_xml.resize(std::size_t(at - m_xml.data()));
    }

    // The text a cell can hold: longer text is cut, and the cut reported.
    const QString &cellText(std::int32_t r, std::int32_t c, const QString &text)
    {
        if (text.size() <= kMaxCellText)
            return text;
        problem({r, c}, QStringLiteral("a text of %1 characters was cut to the %2 characters a cell can hold")
                            .arg(text.size())
                            .arg(kMaxCellText));
        // m_cut is a member so the returned reference stays valid after the call; the next cut
        // overwrites it, but indexOf reads it at once.
        m_cut = text.left(kMaxCellText);
        // If the cut falls between the two halves of a surrogate pair, the lone high half is
        // dropped, leaving 32,766 units.
        if (m_cut.back().isHighSurrogate())
            m_cut.chop(1);
        return m_cut;
    }

    char *writeStyle(char *at, FormatId format, bool wrap, bool link)
    {
        // Only a plain cell skips the s attribute; multi-line text needs wrapping and a link needs
        // its look, so each of those asks the styles for an index.
        if (format == kDefaultFormat && !wrap && !link)
            return at;
        at = put(at, " s=\"");
        at = writeInteger(at, m_styles.cellFormat(format, wrap, link));
        *at++ = '"';
        return at;
    }

    void writeMerges()
    {
        const auto &merges = m_sheet.merges();
        if (merges.empty())
            return;
        m_xml += "<mergeCells count=\"";
        // The count is the number of mergeCell elements that follow.
        appendInteger(m_xml, merges.size());
        m_xml += "\">";
        for (const CellRect &area : merges) {
            m_xml += "<mergeCell ref=\"";
            appendArea(m_xml, area);
            m_xml += "\"/>";
            m_zip.appendToPartIfFull(m_xml);
        }
        m_xml += "</mergeCells>";
    }

    void writeLinks()
    {
        if (m_links.empty())
            return;
        m_xml += "<hyperlinks>";
        // Relationship n is written as rIdn, which matches part.outside[n - 1] as filled by
        // planLinks.
        for (const PlannedLink &link : m_links) {
            m_xml += "<hyperlink ref=\"";
            appendReference(m_xml, link.position.first, link.position.second);
            m_xml.push_back('"');
            if (link.relationship != 0) {
                m_xml += " r:id=\"rId";
                appendInteger(m_xml, link.relationship);
                m_xml.push_back('"');
            }
            if (!link.location.isEmpty()) {
                m_xml += " location=\"";
                appendXmlAttribute(m_xml, link.location);
                m_xml.push_back('"');
            }
            m_xml += "/>";
            m_zip.appendToPartIfFull(m_xml);
        }
        m_xml += "</hyperlinks>";
    }

    ZipWriter &m_zip;
    const SheetModel &m_sheet;
    WorksheetPart &m_part;
    XlsxStyles &m_styles;
    XlsxSharedStrings &m_strings;
    std::vector<PlannedLink> m_links;
    std::uint64_t m_locationUnits = 0;
    std::string m_xml;
    // This holds the current row's 1-based number as text; 24 bytes is more than the 20 digits of
    // any 64-bit value.
    char m_rowDigits[24] = {};
    std::size_t m_rowDigitsLength = 0;
    // This records whether <row> has been opened for the current row; writeCell opens it at the
    // row's first written cell.
    bool m_rowOpen = false;
    bool m_rowHidden = false;
    QString m_cut;
};

} // namespace

void writeWorksheet(ZipWriter &zip, const SheetModel &sheet, WorksheetPart &part, XlsxStyles &styles,
                    XlsxSharedStrings &strings)
{
    // A Writer lives only for this one call, so no state is carried from one sheet to the next.
    Writer(zip, sheet, part, styles, strings).write();
}

} // namespace spreadsheet
