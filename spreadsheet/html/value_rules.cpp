#include "spreadsheet/html/value_rules.h"

#include "spreadsheet/html/libreoffice_number_format.h"
#include "spreadsheet/model/cell_value.h"
#include "spreadsheet/model/displayed_number.h"

namespace spreadsheet {

namespace {

Cell formattedEmpty(const CellFormat &format)
{
    Cell c;
    c.format = internFormat(format);
    return c;
}

Cell textCell(const QString &text, const CellFormat &format)
{
    return text.isEmpty() ? formattedEmpty(format) : Cell::ofText(text, internFormat(format));
}

// Whether `format` groups thousands: a comma after a digit placeholder, outside quotes.
bool groupsThousands(QStringView format)
{
    if (format.isEmpty())
        return false;
    for (const QString &section : numberFormatSections(format)) {
        for (qsizetype i = 0; i < section.size(); ++i) {
            if (section[i] == u'"') {
                const qsizetype close = section.indexOf(u'"', i + 1);
                i = close < 0 ? section.size() : close;
            } else if (section[i] == u',' && i > 0 && (section[i - 1] == u'#' || section[i - 1] == u'0')) {
                return true;
            }
        }
    }
    return false;
}

// A text without a format's say: a number when nothing of it is lost. A number as people write
// it is one too: with a no-break space before or after it ("95,359&#160;"), and, where the
// format groups thousands, with its digits grouped by spaces ("396 893.50" under #,##0.00).
Cell automaticCell(const QString &text, const CellFormat &format)
{
    Cell cell = cellFromText(text, format);
    if (cell.kind == CellKind::Number)
        return cell;
    const QStringView trimmed = trimmedNumberSpaces(text);
    const bool grouping = groupsThousands(format.numberFormat);
    if (trimmed.size() == text.size() && !grouping)
        return cell; // read as it is already
    QString written = trimmed.toString();
    if (grouping) {
        for (qsizetype i = 1; i + 1 < written.size(); ++i) {
            if (isNumberSpace(written[i]) && isAsciiDigit(written[i - 1]) && isAsciiDigit(written[i + 1]))
                written[i] = u',';
        }
    }
    if (written.isEmpty() || written == text)
        return cell;
    Cell number = cellFromText(written, format);
    return number.kind == CellKind::Number ? number : cell;
}

} // namespace

QString NumberFormatMemo::operator()(const QString &written, MsoEscapes escapes)
{
    TextMap<QString> &read = m_read[escapes == MsoEscapes::Css ? 1 : 0];
    if (const auto known = read.find(QStringView(written)); known != read.end())
        return known->second;
    QString format = numberFormatFromMso(written, escapes);
    if (read.size() < kMaxKept)
        read.emplace(written, format);
    return format;
}

ValueRule valueRuleOf(const ElementStyle &cell, bool tableIsText, NumberFormatMemo *memo)
{
    ValueRule rule;
    if (!cell.msoNumberFormat.isEmpty()) {
        const MsoEscapes escapes = cell.officePage ? MsoEscapes::FourHexDigits : MsoEscapes::Css;
        rule.numberFormat =
            memo ? (*memo)(cell.msoNumberFormat, escapes) : numberFormatFromMso(cell.msoNumberFormat, escapes);
    } else if (!cell.sdNum.isEmpty()) {
        rule.numberFormat = numberFormatFromSdnum(cell.sdNum);
    }
    if (rule.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        rule.numberFormat.clear(); // as no format: a number may still take the look of its text
    // An office suite's sdval says what x:num says: the exact value.
    const std::optional<QString> &exact = cell.xNum ? cell.xNum : cell.sdVal;
    if (cell.xBool) {
        rule.kind = ValueRule::Kind::Boolean;
        rule.booleanValue = cell.xBool->trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    } else if (exact && (exact->trimmed().isEmpty() || parseInvariantNumber(*exact))) {
        // An x:num that is not a number as spreadsheets write it ("1,5") says nothing: the
        // cell's text decides, as it would without it.
        rule.kind = ValueRule::Kind::Number;
        rule.numberValue = exact->trimmed();
    } else if (cell.xStr || tableIsText || rule.numberFormat == QLatin1String("@")) {
        rule.kind = ValueRule::Kind::Text;
    }
    if (rule.numberFormat == QLatin1String("@"))
        rule.numberFormat.clear();
    return rule;
}

Cell cellFor(const TextItem &item, CellFormat format, const ValueRule &rule)
{
    format.bold = format.bold || item.style.bold;
    format.italic = format.italic || item.style.italic;
    format.underline = format.underline || item.style.underline;
    if (item.style.color != kNoColor)
        format.fontColor = item.style.color;
    format.wrap = item.text.contains(u'\n');
    switch (rule.kind) {
    case ValueRule::Kind::Boolean:
        format.numberFormat = rule.numberFormat;
        return Cell::ofBoolean(rule.booleanValue, internFormat(format));
    case ValueRule::Kind::Number: {
        const auto value = rule.numberValue.isEmpty() ? parseLooseNumber(item.text)
                                                      : parseInvariantNumber(rule.numberValue);
        if (value) {
            format.numberFormat = rule.numberFormat;
            return Cell::ofNumber(*value, internFormat(format));
        }
        if (rule.numberValue.isEmpty()) {
            if (const auto shown = parseDisplayedNumber(item.text, rule.numberFormat)) {
                format.numberFormat = shown->numberFormat;
                return Cell::ofNumber(shown->value, internFormat(format));
            }
        }
        return textCell(item.text, format); // not a number after all: the text stays as shown
    }
    case ValueRule::Kind::Text:
        return textCell(item.text, format);
    case ValueRule::Kind::Automatic:
        format.numberFormat = rule.numberFormat;
        return automaticCell(item.text, format);
    }
    return textCell(item.text, format);
}

} // namespace spreadsheet
