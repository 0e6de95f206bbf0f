/*
 * Turns a rectangle of a sheet into clipboard text, reading it row by row within the used area.
 * Each cell adds its shown text to the tab-separated string and a <td> to the HTML table. That
 * <td> carries the cell's look and number value from cellAttributes, and its merge spans cut to
 * the rectangle. A set cancel flag makes the whole result empty.
 */
#include "spreadsheet/ui/selection_text.h"

#include "spreadsheet/ui/number_display.h"

#include <QStringList>

#include <algorithm>

namespace spreadsheet {

namespace {

// Escaping comes first so that the <br> put in for each line break stays markup; a two-line cell
// stays two lines when pasted.
QString escaped(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\n', QLatin1String("<br>"));
    return out;
}

// Six lowercase hex digits padded with zeros, so 255 gives #0000ff.
QString colorText(std::int32_t rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')); }

// The cell's look, and its value for spreadsheets, as attributes of its <td>.
QString cellAttributes(const Cell &cell)
{
    QStringList style;
    QString attributes;
    const CellFormat format = formatOf(cell.format);
    if (format.bold)
        style << QStringLiteral("font-weight:bold");
    if (format.italic)
        style << QStringLiteral("font-style:italic");
    if (format.underline)
        style << QStringLiteral("text-decoration:underline");
    if (format.fontColor != kNoColor)
        style << QStringLiteral("color:") + colorText(format.fontColor);
    if (format.fillColor != kNoColor)
        style << QStringLiteral("background:") + colorText(format.fillColor);
    switch (format.align) {
    case HAlign::Left: style << QStringLiteral("text-align:left"); break;
    case HAlign::Center: style << QStringLiteral("text-align:center"); break;
    case HAlign::Right: style << QStringLiteral("text-align:right"); break;
    case HAlign::Justify: style << QStringLiteral("text-align:justify"); break;
    case HAlign::General: break;
    }
    if (cell.kind == CellKind::Number) {
        // Seventeen significant digits let the pasting program read back the exact double; 1234.5
        // is written as 1234.5.
        attributes += QStringLiteral(" x:num=\"%1\"").arg(QString::number(cell.number, 'g', 17));
        // Quotes inside the format become the CSS escape \0022, so they do not end the quoted
        // property value.
        if (!format.numberFormat.isEmpty())
            style << QStringLiteral("mso-number-format:\"%1\"").arg(QString(format.numberFormat).replace(u'"', QLatin1String("\\0022")));
    } else if (cell.kind == CellKind::Text) {
        style << QStringLiteral("mso-number-format:\"\\@\""); // text stays text, leading zeros and all
    }
    // The joined style is HTML-escaped because it sits inside an attribute; its double quotes
    // become &quot;.
    if (!style.isEmpty())
        attributes += QStringLiteral(" style='%1'").arg(style.join(u';').toHtmlEscaped());
    return attributes;
}

} // namespace

SelectionText selectionText(const SheetModel &sheet, const CellRect &area, const std::atomic<bool> *cancel)
{
    SelectionText result;
    const auto used = sheet.usedArea();
    if (!used || !used->intersects(area))
        return result;
    // Rows and columns past the used area would only add empty cells.
    const CellRect read{area.top, area.left, std::min(area.bottom, used->bottom), std::min(area.right, used->right)};
    result.html = QStringLiteral("<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><meta charset=\"utf-8\">"
                                 "</head><body><table>");
    for (std::int32_t r = read.top; r <= read.bottom; ++r) {
        // The flag is read only on rows whose index is a multiple of 1024, which keeps the atomic
        // load off most rows.
        if (cancel && (r & 1023) == 0 && cancel->load())
            return {};
        result.html += QLatin1String("<tr>");
        for (std::int32_t c = read.left; c <= read.right; ++c) {
            // Tabs go between cells and a line break after every row, so each row keeps its column
            // count even when its last cells are empty.
            if (c > read.left)
                result.tabSeparated += u'\t';
            const Cell &cell = sheet.cell(r, c);
            const QString shown = displayText(cell);
            // A text holding tabs or line breaks is quoted, as spreadsheets read it back.
            if (shown.contains(u'\t') || shown.contains(u'\n') || shown.startsWith(u'"'))
                result.tabSeparated += u'"' + QString(shown).replace(u'"', QLatin1String("\"\"")) + u'"';
            else
                result.tabSeparated += shown;
            const CellRect *merge = sheet.mergeAt(r, c);
            if (merge && (merge->top != r || merge->left != c) && area.contains(merge->top, merge->left))
                continue; // covered by a merged area whose first cell is in the selection
            result.html += QLatin1String("<td");
            if (merge && merge->top == r && merge->left == c) {
                // Spans stop at the read rectangle: a merge over columns 0 to 2, with columns 0 to
                // 1 selected, gets colspan 2.
                const std::int32_t rows = std::min(merge->bottom, read.bottom) - r + 1;
                const std::int32_t columns = std::min(merge->right, read.right) - c + 1;
                if (rows > 1)
                    result.html += QStringLiteral(" rowspan=%1").arg(rows);
                if (columns > 1)
                    result.html += QStringLiteral(" colspan=%1").arg(columns);
            }
            result.html += cellAttributes(cell) + u'>' + escaped(shown) + QLatin1String("</td>");
        }
        result.html += QLatin1String("</tr>");
        result.tabSeparated += u'\n';
    }
    result.html += QLatin1String("</table></body></html>");
    return result;
}

} // namespace spreadsheet
