/*
 * Saves a WorkbookModel as an .xlsx through libxlsxwriter, writing the package to "<path>.saving"
 * and renaming it over the target only once the library has closed it without error, so a failed
 * save leaves any earlier file at the path as it was. Writer walks one sheet at a time: column
 * widths, merges, used cells, links, selection and visibility, creating one library format per
 * distinct pair of cell format and multi-line flag and caching it. What cannot be kept whole, such
 * as an overlong text or a link the library refuses, becomes a line in the list saveXlsx returns;
 * anything else that fails throws SaveFailure after the temporary file is removed.
 */
#include "spreadsheet/xlsx_saver.h"

#include "spreadsheet/references.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace spreadsheet {

namespace {

// QString lengths are UTF-16 units, so the limit is checked in those units.
constexpr int kMaxCellTextLength = 32767; // LXW_STR_MAX

// General and any value not listed map to LXW_ALIGN_NONE, which sets no alignment.
lxw_format_alignments alignmentOf(HAlign align)
{
    switch (align) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HAlign::General: break;
    }
    return LXW_ALIGN_NONE;
}

class Writer
{
public:
    Writer(const WorkbookModel &model, lxw_workbook *book) : m_model(model), m_book(book) {}

    void writeSheet(int index)
    {
        const SheetModel &sheet = *m_model.sheet(index);
        // The library returns null when it rejects a sheet name; the save then stops with a
        // SaveFailure naming the sheet.
        lxw_worksheet *ws = workbook_add_worksheet(m_book, sheet.name().toUtf8().constData());
        if (!ws)
            throw SaveFailure(QStringLiteral("the sheet name \"%1\" cannot be written").arg(sheet.name()).toStdString());

        for (const auto &[column, pixels] : sheet.columnWidths())
            worksheet_set_column_pixels(ws, lxw_col_t(column), lxw_col_t(column), std::uint32_t(pixels), nullptr);
        for (const auto &m : sheet.merges()) {
            // The merge writes an empty string into the top-left cell; the loop over stored cells
            // below writes that cell's real value over it, so merges must come first.
            worksheet_merge_range(ws, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom),
                                  lxw_col_t(m.right), "", formatFor(sheet.cell(m.top, m.left)));
        }
        // Only cells marked used are written; others in a stored row leave no trace in the file.
        for (std::int32_t r = 0; r < sheet.storedRowCount(); ++r) {
            const auto &row = sheet.storedRow(r);
            for (std::int32_t c = 0; c < std::int32_t(row.size()); ++c) {
                if (row[size_t(c)].isUsed())
                    writeCell(ws, sheet, r, c, row[size_t(c)]);
            }
        }
        // A link writes its cell too: a text cell keeps its own text as the link's shown text,
        // otherwise the library shows the URL, and writeCell then writes the value back so a
        // number stays a number.
        for (const auto &[position, target] : sheet.hyperlinks()) {
            const Cell &cell = sheet.cell(position.first, position.second);
            const QByteArray url = target.toUtf8();
            const QByteArray shown = cell.kind == CellKind::Text ? cell.text.left(kMaxCellTextLength).toUtf8() : QByteArray();
            const lxw_error error = worksheet_write_url_opt(ws, lxw_row_t(position.first), lxw_col_t(position.second),
                                                            url.constData(), formatFor(cell),
                                                            shown.isEmpty() ? nullptr : shown.constData(), nullptr);
            if (error != LXW_NO_ERROR)
                m_problems << QStringLiteral("Sheet \"%1\", cell %2: the link \"%3\" could not be kept (%4)")
                                  .arg(sheet.name(), cellName(position.first, position.second), target,
                                       QString::fromUtf8(lxw_strerror(error)));
            // A failed link writes nothing, so the cell's value is written again on its own.
            if (cell.kind != CellKind::Text || error != LXW_NO_ERROR)
                writeCell(ws, sheet, position.first, position.second, cell);
        }
        const auto [selectedRow, selectedColumn] = sheet.selectedCell();
        worksheet_set_selection(ws, lxw_row_t(selectedRow), lxw_col_t(selectedColumn), lxw_row_t(selectedRow),
                                lxw_col_t(selectedColumn));
        // The active sheet is never hidden, even when the model marks it so.
        if (index == m_model.activeIndex())
            worksheet_activate(ws);
        else if (sheet.isHidden())
            worksheet_hide(ws);
    }

    QStringList problems() const { return m_problems; }

private:
    static QString cellName(std::int32_t row, std::int32_t column)
    {
        // Rows are counted from zero in the model and from one in cell names.
        return columnLetters(column) + QString::number(row + 1);
    }

    void writeCell(lxw_worksheet *ws, const SheetModel &sheet, std::int32_t r, std::int32_t c, const Cell &cell)
    {
        lxw_format *format = formatFor(cell);
        const auto row = lxw_row_t(r);
        const auto column = lxw_col_t(c);
        switch (cell.kind) {
        case CellKind::Number:
            worksheet_write_number(ws, row, column, cell.number, format);
            break;
        case CellKind::Boolean:
            worksheet_write_boolean(ws, row, column, cell.number != 0, format);
            break;
        case CellKind::Text: {
            QString text = cell.text;
            // A text of 40000 units is cut to 32767; if unit 32767 is the first half of a
            // surrogate pair, it is dropped too, leaving 32766, so no lone half reaches the UTF-8
            // conversion.
            if (text.size() > kMaxCellTextLength) {
                m_problems << QStringLiteral("Sheet \"%1\", cell %2: a text of %3 characters was cut to the %4 "
                                             "characters a cell can hold")
                                  .arg(sheet.name(), cellName(r, c))
                                  .arg(text.size())
                                  .arg(kMaxCellTextLength);
                text.truncate(kMaxCellTextLength);
                if (text.back().isHighSurrogate())
                    text.chop(1);
            }
            worksheet_write_string(ws, row, column, text.toUtf8().constData(), format);
            break;
        }
        case CellKind::Empty:
            worksheet_write_blank(ws, row, column, format);
            break;
        }
    }

    lxw_format *formatFor(const Cell &cell)
    {
        // Text with a line break needs wrapping to show its lines, so it needs a format even when
        // its cell format is the default.
        const bool multiLine = cell.kind == CellKind::Text && cell.text.contains(u'\n');
        // A null format makes the library use its default.
        if (cell.format == kDefaultFormat && !multiLine)
            return nullptr;
        // The format number is shifted left one bit with the multi-line flag in the lowest bit:
        // format 5 gives key 10, or 11 when multi-line.
        const std::uint64_t key = (std::uint64_t(cell.format) << 1) | (multiLine ? 1 : 0);
        if (auto it = m_formats.find(key); it != m_formats.end())
            return it->second;
        const CellFormat f = formatOf(cell.format);
        // The workbook owns the formats it creates, so cached pointers stay valid until
        // workbook_close.
        lxw_format *format = workbook_add_format(m_book);
        if (f.bold)
            format_set_bold(format);
        if (f.italic)
            format_set_italic(format);
        if (f.underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (f.wrap || multiLine)
            format_set_text_wrap(format);
        if (f.align != HAlign::General)
            format_set_align(format, alignmentOf(f.align));
        if (f.fontColor != kNoColor)
            format_set_font_color(format, lxw_color_t(f.fontColor));
        if (f.fillColor != kNoColor) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, lxw_color_t(f.fillColor));
        }
        if (!f.numberFormat.isEmpty())
            format_set_num_format(format, f.numberFormat.toUtf8().constData());
        m_formats.emplace(key, format);
        return format;
    }

    const WorkbookModel &m_model;
    lxw_workbook *m_book;
    std::unordered_map<std::uint64_t, lxw_format *> m_formats;
    QStringList m_problems;
};

} // namespace

QStringList saveXlsx(const WorkbookModel &workbook, const QString &path)
{
    // A workbook with no sheets is refused before any file is made.
    if (workbook.sheetCount() == 0)
        throw SaveFailure("the workbook has no sheets");
    const std::filesystem::path target(path.toStdString());
    // The temporary file sits beside the target, so the rename stays within one folder.
    std::filesystem::path temporary = target;
    temporary += ".saving";

    lxw_workbook_options options{};
    // With constant memory off, cells may be written in any order, as merges and links do when
    // they write cells again.
    options.constant_memory = LXW_FALSE;
    options.use_zip64 = LXW_TRUE;
    // The library returns null only when it cannot allocate; the file itself is written at
    // workbook_close.
    lxw_workbook *book = workbook_new_opt(temporary.c_str(), &options);
    if (!book)
        throw SaveFailure("not enough memory to start the file");
    Writer writer(workbook, book);
    try {
        for (int i = 0; i < workbook.sheetCount(); ++i)
            writer.writeSheet(i);
    } catch (...) {
        // Closing frees the workbook and may leave a partial file, which is then removed before
        // the exception is rethrown.
        workbook_close(book);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        QString reason = QString::fromUtf8(lxw_strerror(error));
        // When the file cannot be created, a missing or read-only folder is named instead of the
        // library's own text.
        if (error == LXW_ERROR_CREATING_XLSX_FILE) {
            const QFileInfo folder(QFileInfo(path).absolutePath());
            reason = !folder.exists()     ? QStringLiteral("the folder does not exist")
                     : !folder.isWritable() ? QStringLiteral("the folder cannot be written to")
                                            : reason;
        }
        throw SaveFailure(reason.toStdString());
    }
    std::error_code renameError;
    // The rename replaces a file already at the target.
    std::filesystem::rename(temporary, target, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw SaveFailure(renameError.message());
    }
    return writer.problems();
}

} // namespace spreadsheet
