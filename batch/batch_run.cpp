#include "batch/batch_run.h"

#include "batch/batch_options.h"
#include "batch/console_host.h"
#include "batch/folder_expansion.h"
#include "import/import_run.h"
#include "spreadsheet/server.h"

#include <QFileInfo>

namespace batch {

int runBatch(const QStringList &arguments, QTextStream &out, QTextStream &err, bool progressOnTerminal)
{
    QString error;
    const auto options = parseBatchOptions(arguments, error);
    if (!options) {
        err << "tabulon-batch: " << error << "\n\n" << usageText();
        return ExitUsage;
    }
    if (options->help) {
        out << usageText();
        return ExitOk;
    }
    if (options->version) {
        out << "tabulon-batch " << TABULON_VERSION << '\n';
        return ExitOk;
    }

    QStringList files;
    for (const QString &path : options->paths) {
        if (QFileInfo(path).isDir())
            files << expandFolder(path, options->extension);
        else
            files << path; // a missing file is reported by the run, like any file that cannot be opened
    }

    auto presenter = std::make_shared<SavingPresenter>(options->output, err);
    spreadsheet::SpreadsheetServer server(presenter);
    ConsoleHost host(files, options->oneSheet, options->topToBottom, err, progressOnTerminal);
    ConsoleDialogs dialogs(err);
    ConsoleReporter reporter(err);
    import::PushButton2_Click({host, dialogs, reporter, server});

    if (!presenter->saved())
        return ExitSaveFailed;
    return reporter.reports() > 0 ? ExitStepFailed : ExitOk;
}

} // namespace batch
