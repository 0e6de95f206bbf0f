/*
 * Turns a WorkbookModel into a flat byte string and back. Writer appends trivially copyable values
 * in this machine's own layout, and strings as a 32-bit length followed by their raw UTF-16 units;
 * Reader takes them in the same order and throws DecodeFailure as soon as a value would run past
 * the end. Formats go once, as contents, into a table numbered by first use, and each cell carries
 * its table index, so decoding interns each entry again and maps indexes to this process's ids.
 * encodeWorkbook and decodeWorkbook must keep the same field order.
 */
#include "spreadsheet/model/workbook_codec.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace spreadsheet {

namespace {

// Four bytes that start every encoding; decoding compares them before it reads anything else.
constexpr char kMagic[4] = {'T', 'B', 'W', '1'};

class Writer
{
public:
    template <typename T>
    void put(T value)
    {
        // The value is copied byte for byte with no byte-order conversion, so only a reader on a
        // machine with the same layout gets it back.
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void put(const QString &text)
    {
        // The length counts UTF-16 code units, not bytes: "Région ✓" is 8 units, so it takes a
        // 4-byte prefix followed by 16 bytes.
        put(std::uint32_t(text.size()));
        m_bytes.append(reinterpret_cast<const char *>(text.utf16()), size_t(text.size()) * 2);
    }
    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    template <typename T>
    T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        need(sizeof(T));
        T value;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    QString text()
    {
        const auto length = get<std::uint32_t>();
        // The text takes twice its length in bytes; checking before the QString is made means a
        // forged length never allocates.
        need(size_t(length) * 2);
        QString text(qsizetype(length), Qt::Uninitialized);
        std::memcpy(text.data(), m_bytes.data() + m_at, size_t(length) * 2);
        m_at += size_t(length) * 2;
        return text;
    }
    // A count of items that each take at least `itemBytes`: more than the bytes left is a lie.
    std::uint32_t count(size_t itemBytes)
    {
        const auto n = get<std::uint32_t>();
        // Rejecting early means a forged count such as 4,000,000,000 with itemBytes 5 needs 20 GB
        // left and fails here, before the caller sizes a vector from it.
        need(size_t(n) * itemBytes);
        return n;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    void need(size_t size) const
    {
        // Compares with the bytes left rather than adding size to m_at, so a huge size cannot
        // overflow; m_at never passes the end because every read checks first.
        if (size > m_bytes.size() - m_at)
            throw DecodeFailure(DecodeFailureKind::Malformed, QStringLiteral("the opened workbook came back cut short"));
    }

    std::string_view m_bytes;
    size_t m_at = 0;
};

void putFormat(Writer &out, const CellFormat &f)
{
    // One byte of flag bits: bold 1, italic 2, underline 4, wrap 8, so bold with wrap is written
    // as 9.
    out.put(std::uint8_t((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.wrap ? 8 : 0)));
    out.put(std::uint8_t(f.align));
    out.put(f.fontColor);
    out.put(f.fillColor);
    out.put(f.numberFormat);
}

CellFormat getFormat(Reader &in)
{
    CellFormat f;
    const auto flags = in.get<std::uint8_t>();
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.underline = flags & 4;
    f.wrap = flags & 8;
    const auto align = in.get<std::uint8_t>();
    // No out-of-range value is ever cast into HAlign; this relies on Justify staying the last
    // alignment.
    if (align > std::uint8_t(HAlign::Justify))
        throw DecodeFailure(DecodeFailureKind::Malformed, QStringLiteral("the opened workbook came back damaged"));
    f.align = HAlign(align);
    f.fontColor = in.get<std::int32_t>();
    f.fillColor = in.get<std::int32_t>();
    f.numberFormat = in.text();
    return f;
}

// The formats the workbook's cells use, numbered in order of first use.
std::unordered_map<FormatId, std::uint32_t> usedFormats(const WorkbookModel &workbook, std::vector<FormatId> &order)
{
    std::unordered_map<FormatId, std::uint32_t> local;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        const SheetModel &sheet = *workbook.sheet(s);
        for (std::int32_t r = 0; r < sheet.storedRowCount(); ++r) {
            // Reset for each row. A cell whose format equals the previous cell's needs no lookup,
            // because that format was numbered already.
            FormatId last = ~FormatId(0);
            for (const Cell &cell : sheet.storedRow(r)) {
                if (cell.format == last)
                    continue; // runs of one format are the rule
                last = cell.format;
                // emplace inserts only on first sight and reports it in .second, so order gets
                // each id once and each number equals its position in order.
                if (local.emplace(cell.format, std::uint32_t(order.size())).second)
                    order.push_back(cell.format);
            }
        }
    }
    return local;
}

} // namespace

std::string encodeWorkbook(const WorkbookModel &workbook)
{
    Writer out;
    out.bytes().append(kMagic, sizeof kMagic);
    out.put(workbook.name());
    std::vector<FormatId> order;
    // The numbering is built from the same rows the cell loop walks below, so local.at finds every
    // cell's format.
    const auto local = usedFormats(workbook, order);
    out.put(std::uint32_t(order.size()));
    for (const FormatId id : order)
        putFormat(out, formatOf(id));
    out.put(std::uint32_t(workbook.sheetCount()));
    // Written before the sheets; decoding checks it against the sheet count only after everything
    // else has been read.
    out.put(std::int32_t(workbook.activeIndex()));
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        const SheetModel &sheet = *workbook.sheet(s);
        out.put(sheet.name());
        out.put(std::uint8_t(sheet.kind() == SheetKind::Chart ? 1 : 0));
        out.put(std::uint8_t(sheet.isHidden() ? 1 : 0));
        out.put(sheet.selectedCell().first);
        out.put(sheet.selectedCell().second);
        out.put(std::uint32_t(sheet.storedRowCount()));
        for (std::int32_t r = 0; r < sheet.storedRowCount(); ++r) {
            const std::vector<Cell> &row = sheet.storedRow(r);
            out.put(std::uint32_t(row.size()));
            for (const Cell &cell : row) {
                out.put(std::uint8_t(cell.kind));
                // The table index is written, not the FormatId, which is only meaningful inside
                // one process.
                out.put(local.at(cell.format));
                // Empty cells write nothing more, Text writes a string, and every other kind
                // writes its number field as a double.
                if (cell.kind == CellKind::Text)
                    out.put(cell.text);
                else if (cell.kind != CellKind::Empty)
                    out.put(cell.number);
            }
        }
        out.put(std::uint32_t(sheet.merges().size()));
        for (const CellRect &m : sheet.merges()) {
            out.put(m.top);
            out.put(m.left);
            out.put(m.bottom);
            out.put(m.right);
        }
        out.put(std::uint32_t(sheet.hyperlinks().size()));
        for (const auto &[position, target] : sheet.hyperlinks()) {
            out.put(position.first);
            out.put(position.second);
            out.put(target);
        }
        out.put(std::uint32_t(sheet.columnWidths().size()));
        for (const auto &[column, pixels] : sheet.columnWidths()) {
            out.put(column);
            out.put(pixels);
        }
        // Hidden rows first, then hidden columns; decoding reads them in this order.
        for (const HiddenLines *lines : {&sheet.hiddenRows(), &sheet.hiddenColumns()}) {
            out.put(std::uint32_t(lines->count()));
            for (std::int32_t line : lines->lines())
                out.put(line);
        }
    }
    out.put(std::uint32_t(workbook.openNotes().size()));
    for (const OpenNote &note : workbook.openNotes()) {
        out.put(note.text);
        out.put(std::uint8_t(note.lostContent ? 1 : 0));
    }
    return std::move(out.bytes());
}

std::unique_ptr<WorkbookModel> decodeWorkbook(std::string_view bytes)
{
    const auto malformed = [] {
        return DecodeFailure(DecodeFailureKind::Malformed, QStringLiteral("the opened workbook came back damaged"));
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw malformed();
    // All offsets from here on start after the four bytes of the marker.
    Reader in(bytes.substr(sizeof kMagic));
    auto workbook = std::make_unique<WorkbookModel>(in.text());
    // At least 14 bytes per format: flags 1, alignment 1, two colours of 4 each, and the 4-byte
    // length of its number format.
    std::vector<FormatId> formats(in.count(14));
    for (FormatId &id : formats)
        id = internFormat(getFormat(in));
    // An empty sheet with an empty name takes 38 bytes (name length 4, kind 1, hidden 1, selection
    // 8, six counts 24), so 20 only rejects counts that cannot fit.
    const std::uint32_t sheets = in.count(20);
    const auto active = in.get<std::int32_t>();
    for (std::uint32_t s = 0; s < sheets; ++s) {
        const QString name = in.text();
        const auto kind = in.get<std::uint8_t>() ? SheetKind::Chart : SheetKind::Worksheet;
        // Sheets are inserted in order, so position s always appends.
        auto sheet = workbook->insertSheet(int(s), name, kind);
        sheet->setHidden(in.get<std::uint8_t>() != 0);
        const auto selectedRow = in.get<std::int32_t>();
        const auto selectedColumn = in.get<std::int32_t>();
        sheet->select(selectedRow, selectedColumn);
        // Each row takes at least its 4-byte cell count, and each cell at least 5 bytes: its kind
        // and its format index.
        std::vector<std::vector<Cell>> rows(in.count(4));
        for (std::vector<Cell> &row : rows) {
            row.resize(in.count(5));
            for (Cell &cell : row) {
                const auto cellKind = in.get<std::uint8_t>();
                // Boolean is the last kind accepted.
                if (cellKind > std::uint8_t(CellKind::Boolean))
                    throw malformed();
                cell.kind = CellKind(cellKind);
                const auto format = in.get<std::uint32_t>();
                if (format >= formats.size())
                    throw malformed();
                cell.format = formats[format];
                if (cell.kind == CellKind::Text)
                    cell.text = in.text();
                else if (cell.kind != CellKind::Empty)
                    cell.number = in.get<double>();
            }
        }
        std::vector<CellRect> merges(in.count(16));
        for (CellRect &m : merges) {
            m.top = in.get<std::int32_t>();
            m.left = in.get<std::int32_t>();
            m.bottom = in.get<std::int32_t>();
            m.right = in.get<std::int32_t>();
        }
        // Rows and merges go in together through restore; links, widths and hidden lines are then
        // applied to the restored sheet.
        sheet->restore(std::move(rows), std::move(merges));
        for (std::uint32_t n = in.count(12); n > 0; --n) {
            // Row and column go into locals first because the order in which function arguments
            // are evaluated is unspecified, and the text must be read third; 12 bytes is two ints
            // plus the text length.
            const auto row = in.get<std::int32_t>();
            const auto column = in.get<std::int32_t>();
            sheet->setHyperlink(row, column, in.text());
        }
        for (std::uint32_t n = in.count(12); n > 0; --n) {
            const auto column = in.get<std::int32_t>();
            // 12 bytes per entry: an int32 column plus a double width.
            sheet->setColumnWidth(column, in.get<double>());
        }
        for (std::uint32_t n = in.count(4); n > 0; --n) {
            const auto row = in.get<std::int32_t>();
            // The last row accepted is kMaxRows - 1; anything outside the sheet's range is refused
            // rather than handed to setRowHidden.
            if (row < 0 || row >= kMaxRows)
                throw malformed();
            sheet->setRowHidden(row, true);
        }
        for (std::uint32_t n = in.count(4); n > 0; --n) {
            const auto column = in.get<std::int32_t>();
            if (column < 0 || column >= kMaxColumns)
                throw malformed();
            sheet->setColumnHidden(column, true);
        }
    }
    for (std::uint32_t n = in.count(5); n > 0; --n) {
        // The text is read before the flag byte that follows it; each note takes at least 5 bytes,
        // its length plus the flag.
        QString text = in.text();
        workbook->addOpenNote({std::move(text), in.get<std::uint8_t>() != 0});
    }
    // Leftover bytes are refused. The active index is checked only when there are sheets, so a
    // workbook with none accepts any value.
    if (!in.atEnd() || (sheets > 0 && (active < 0 || active >= int(sheets))))
        throw malformed();
    workbook->activate(active);
    return workbook;
}

} // namespace spreadsheet
