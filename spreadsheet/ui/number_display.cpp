#include "spreadsheet/ui/number_display.h"

#include <QLocale>

#include <cmath>

namespace spreadsheet {

QString formatNumber(double value, const QString &numberFormat)
{
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        QString text = QString::number(value, 'g', 15);
        return text;
    }
    const bool percent = numberFormat.endsWith(u'%');
    const bool grouped = numberFormat.contains(u',');
    const qsizetype dot = numberFormat.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < numberFormat.size() && (numberFormat[i] == u'0' || numberFormat[i] == u'#'); ++i)
            ++decimals;
    }
    const double shown = percent ? value * 100 : value;
    QLocale c = QLocale::c();
    c.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = c.toString(shown, 'f', decimals);
    if (text.startsWith(u'-') && text.mid(1).toDouble() == 0)
        text.remove(0, 1);
    return percent ? text + u'%' : text;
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
