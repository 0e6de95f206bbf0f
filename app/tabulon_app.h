#pragma once
// The desktop program: real services, the main window, and the workbook windows that finished
// imports open.

#include <QApplication>

namespace app {

// `arguments`: the files and folders the program was started with, as platform/file_names.h
// carries names.
int runTabulon(QApplication &application, const QStringList &arguments);

} // namespace app
