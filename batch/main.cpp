#include "batch/batch_run.h"
#include "platform/console.h"
#include "platform/file_names.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // A reader of the progress that goes away (a closed pipe) must not end the run or the save.
    platform::ignoreBrokenPipes();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = batch::runBatch(platform::argumentsAsNames(argc, argv), out, err, platform::standardErrorIsTerminal());
    out.flush();
    err.flush();
    std::fflush(nullptr);
    // Every message is written and the workbook saved or given up: the memory still held (the
    // finished workbook, freed in the background) goes back with the process instead of being
    // freed piece by piece first.
    std::_Exit(status);
}
