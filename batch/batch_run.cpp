#include "batch/batch_run.h"

#include "batch/batch_options.h"
#include "batch/console_host.h"
#include "batch/console_messages.h"
#include "folders/add_folder.h"
#include "import/import_run.h"
#include "platform/file_system.h"
#include "platform/version.h"
#include "spreadsheet/automation/server.h"

#include <QDir>

namespace batch {

namespace {

// Writes the report to `path`, or to standard output for "-"; false, with an error line, when it
// cannot be written. It replaces a regular file there, never one of the run's own inputs.
bool writeReport(const QByteArray &json, const QString &path, const QStringList &inputs, QTextStream &out,
                 QTextStream &err)
{
    if (path == QLatin1String("-")) {
        out << QString::fromUtf8(json);
        out.flush();
        return true;
    }
    platform::FileSystem &fileSystem = platform::realFileSystem();
    const platform::PathInfo target = fileSystem.pathInfo(path, platform::Links::DoNotFollow);
    QString refusal;
    if (target.exists() && !target.isFile())
        refusal = QStringLiteral("it is not a regular file");
    // Only a file already there can be one of the inputs.
    for (qsizetype i = 0; target.exists() && refusal.isEmpty() && i < inputs.size(); ++i) {
        const platform::PathInfo info = fileSystem.pathInfo(inputs[i]);
        if (info.exists() && info.identity == target.identity)
            refusal = QStringLiteral("it is one of the files being imported");
    }
    if (!refusal.isEmpty()) {
        err << errorLine(path, QStringLiteral("the report was not written: ") + refusal) << '\n';
        return false;
    }
    try {
        auto file = fileSystem.createFile(path);
        file->write(json.constData(), size_t(json.size()));
        file->close();
        return true;
    } catch (const platform::Failure &failure) {
        err << errorLine(path, QStringLiteral("the report could not be written: ") + failure.text()) << '\n';
        return false;
    }
}

} // namespace

int runBatch(const QStringList &arguments, QTextStream &out, QTextStream &err, bool progressOnTerminal)
{
    QString error;
    const auto options = parseBatchOptions(arguments, error);
    if (!options) {
        err << kProgramName << ": " << error << '\n' << shortUsageText();
        return ExitUsage;
    }
    if (options->help) {
        out << usageText();
        return ExitOk;
    }
    if (options->version) {
        out << "tabulon-batch " << platform::versionStamp() << '\n';
        return ExitOk;
    }

    // The workers that open the files start while the folders are listed.
    spreadsheet::OpenerSettings opener;
    opener.startWorkersAtOnce = true;
    opener.workerArguments = options->tables.toArguments();
    auto openAhead = std::make_shared<spreadsheet::OpenAhead>(opener);

    const Verbosity verbosity = options->quiet     ? Verbosity::Quiet
                                : options->verbose ? Verbosity::Verbose
                                                   : Verbosity::Normal;
    ConsoleDialogs dialogs(err, verbosity);
    ConsoleReporter reporter(err, verbosity);
    ConsoleLoop loop;
    QStringList files;
    for (const QString &path : options->paths) {
        if (platform::realFileSystem().pathInfo(path).isFolder()) {
            // A folder is expanded as "Add All HTML Files In Folder" expands it.
            files << folders::filesInFolderTree(QDir::cleanPath(path), QStringLiteral("*.") + options->extension,
                                                {platform::realFileSystem(), loop, reporter});
        } else {
            files << path; // a missing file is reported by the run, like any file that cannot be opened
        }
    }

    auto presenter = std::make_shared<SavingPresenter>(options->output, files, err, verbosity);
    // The report is always kept: the summary line counts its failed files, and --report writes it.
    RunReport report(files);
    presenter->setReport(&report);
    reporter.setReport(&report);
    if (options->combine)
        presenter->combineBeforeSaving(options->sourceColumn);
    spreadsheet::SpreadsheetServer server(presenter);
    server.setOpenAhead(openAhead);
    server.onOpenNotes = [&](const QString &path, const std::vector<spreadsheet::OpenNote> &notes) {
        reporter.tellOpenNotes(path, notes);
    };
    ConsoleHost host(files, options->oneSheet, options->topToBottom, err, progressOnTerminal && !options->quiet,
                     [&](const QStringList &next) { openAhead->expect(next); });
    host.setFileStarted([&](long position, const QString &path) {
        reporter.setCurrentFile(position, path);
        report.fileStarted(position);
    });
    host.setReport(&report);
    import::runImport({host, dialogs, reporter, server});
    bool reportWritten = true;
    if (!options->report.isEmpty()) {
        report.setSaved(options->output, presenter->saved());
        reportWritten = writeReport(report.toJson(), options->report, files, out, err);
    }

    if (!presenter->presented() || !reportWritten)
        return ExitStepFailed; // the run ended before it made a workbook ("No files added.")
    if (!presenter->saved())
        return ExitSaveFailed;
    if (!options->quiet) {
        const long total = long(files.size());
        err << summaryLine(total - report.failedFiles(), total, options->output) << '\n';
    }
    return reporter.reports() > 0 || reporter.losses() > 0 || presenter->savedWithLosses() ? ExitStepFailed : ExitOk;
}

} // namespace batch
