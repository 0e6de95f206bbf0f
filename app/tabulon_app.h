#pragma once
// The desktop program: real services, the main window, and the workbook windows that finished
// imports open.

#include <QApplication>

namespace app {

int runTabulon(QApplication &application);

} // namespace app
