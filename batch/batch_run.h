#pragma once
// tabulon-batch: the import run of the window, driven from the command line. The list comes from
// the arguments, progress and error reports go to standard error, and the workbook that the run
// makes visible is saved to the output file.

#include <QStringList>
#include <QTextStream>

namespace batch {

enum ExitStatus { ExitOk = 0, ExitStepFailed = 1, ExitUsage = 2, ExitSaveFailed = 3 };

// Runs tabulon-batch with `arguments` (without the program name); returns the exit status.
int runBatch(const QStringList &arguments, QTextStream &out, QTextStream &err, bool progressOnTerminal = false);

} // namespace batch
