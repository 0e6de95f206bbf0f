#include "spreadsheet/html/value_rules.h"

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

} // namespace

ValueRule valueRuleOf(const ElementStyle &cell, bool tableIsText)
{
    ValueRule rule;
    if (!cell.msoNumberFormat.isEmpty())
        rule.numberFormat = numberFormatFromMso(cell.msoNumberFormat);
    if (cell.xBool) {
        rule.kind = ValueRule::Kind::Boolean;
        rule.booleanValue = cell.xBool->trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    } else if (cell.xNum && (cell.xNum->trimmed().isEmpty() || parseInvariantNumber(*cell.xNum))) {
        // An x:num that is not a number as spreadsheets write it ("1,5") says nothing: the
        // cell's text decides, as it would without it.
        rule.kind = ValueRule::Kind::Number;
        rule.numberValue = cell.xNum->trimmed();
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
        return cellFromText(item.text, format);
    }
    return textCell(item.text, format);
}

} // namespace spreadsheet
