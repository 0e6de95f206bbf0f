#include "batch/batch_run.h"
#include "platform/console.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // A reader of the progress that goes away (a closed pipe) must not end the run or the save.
    platform::ignoreBrokenPipes();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return batch::runBatch(app.arguments().mid(1), out, err, platform::standardErrorIsTerminal());
}
