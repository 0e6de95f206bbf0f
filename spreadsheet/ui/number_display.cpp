#include "spreadsheet/ui/number_display.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace spreadsheet {

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'?'; }

// `value` (not negative) through the digit placeholders of `code` ("#,##0.00", "??", "0%").
QString digitsFor(double value, const QString &code)
{
    const qsizetype dot = code.indexOf(u'.');
    const QString integerCode = dot < 0 ? code : code.left(dot);
    int decimals = 0;
    for (qsizetype i = dot + 1; dot >= 0 && i < code.size(); ++i)
        decimals += isPlaceholder(code[i]) ? 1 : 0;
    QLocale c = QLocale::c();
    c.setNumberOptions(integerCode.contains(u',') ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'f', decimals);
    // "#" and "?" show no digit for a zero integer part; "?" keeps its place with a space.
    if (text.startsWith(u'0') && !integerCode.contains(u'0')) {
        const QString spaces(integerCode.count(u'?'), u' ');
        text = (decimals > 0 ? spaces + text.mid(1) : spaces);
    }
    return text;
}

// One section: literals in quotes or after a backslash, "_x" as the width of x (a space), "*x"
// (fill) left out, "[...]" left out unless it is a currency ("[$€-407]"), the first run of digit
// placeholders as the number, "%" as a percentage.
QString renderSection(double value, const QString &section)
{
    QString out;
    bool numberPlaced = false;
    const bool percent = section.contains(u'%');
    const double shown = percent ? value * 100 : value;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            out += section[++i];
        } else if (c == u'_' && i + 1 < section.size()) {
            out += u' ';
            ++i;
        } else if (c == u'*' && i + 1 < section.size()) {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inside.startsWith(u'$'))
                out += inside.mid(1).section(u'-', 0, 0);
            i = end < 0 ? section.size() : end;
        } else if (isPlaceholder(c) || ((c == u'.' || c == u',') && !numberPlaced)) {
            qsizetype end = i;
            while (end < section.size() && (isPlaceholder(section[end]) || section[end] == u'.' || section[end] == u','))
                ++end;
            if (!numberPlaced)
                out += digitsFor(shown, section.mid(i, end - i));
            numberPlaced = true;
            i = end - 1;
        } else if (c != u'@') {
            out += c;
        }
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString &numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return QString::number(value, 'g', 15);
    const QStringList sections = numberFormatSections(numberFormat);
    // A negative value in a section of its own shows without its minus; so does zero.
    if (value < 0 && sections.size() >= 2)
        return renderSection(-value, sections[1]);
    if (value == 0 && sections.size() >= 3)
        return renderSection(0, sections[2]);
    QString text = renderSection(std::fabs(value), sections[0]);
    // A value that rounds to zero shows no minus.
    const bool showsDigit = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return value < 0 && showsDigit ? u'-' + text : text;
}

QString displayText(const Cell &cell)
{
    switch (cell.kind) {
    case CellKind::Text:
        return cell.text;
    case CellKind::Number:
        return formatNumber(cell.number, formatOf(cell.format).numberFormat);
    case CellKind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Empty:
        break;
    }
    return {};
}

} // namespace spreadsheet
