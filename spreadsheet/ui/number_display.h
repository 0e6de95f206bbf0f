#pragma once
// How a cell's value reads on screen: numbers through their number format ("0.00", "#,##0",
// "0%", ...), Booleans as TRUE and FALSE, text as it is.

#include "spreadsheet/model/cell.h"

#include <QString>

namespace spreadsheet {

QString displayText(const Cell &cell);
QString formatNumber(double value, const QString &numberFormat);

} // namespace spreadsheet
