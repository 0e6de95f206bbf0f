#pragma once
// The console side of an import run: the list, the options, the progress bar on standard error,
// message boxes and error reports written out, and the finished workbook saved.

#include "batch/run_report.h"
#include "import/import_host.h"
#include "platform/dialogs.h"
#include "core/error_report.h"
#include "platform/event_loop.h"
#include "spreadsheet/automation/instance.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace batch {

// How much tabulon-batch says: errors only, errors and warnings and the summary, or also the
// statement of each failed step.
enum class Verbosity { Quiet, Normal, Verbose };

class ConsoleHost final : public import::ImportHost
{
public:
    // `onTerminal`: the progress bar is drawn (standard error is a terminal and not quiet).
    ConsoleHost(QStringList files, bool oneSheet, bool topToBottom, QTextStream &err, bool onTerminal,
                std::function<void(const QStringList &next)> expectOpens = nullptr);
    // Called when the run reads entry `position` (1-based), the file it works on next.
    void setFileStarted(std::function<void(long position, const QString &path)> fileStarted)
    {
        m_fileStarted = std::move(fileStarted);
    }
    // Where each placed sheet is told; none: nowhere.
    void setReport(RunReport *report) { m_report = report; }
    void sheetPlaced(const QString &sheet, long rows, long columns) override
    {
        if (m_report)
            m_report->sheetPlaced(sheet, rows, columns);
    }

    long listCount() override { return long(m_files.size()); }
    QString listText(long position) override;
    bool placesInOneSheet() override { return m_oneSheet; }
    bool placesTopToBottom() override { return m_topToBottom; }
    void setMousePointer(int) override {}
    void setProgressValue(double value) override;
    void setProgressText(const QString &text) override;
    void yieldToEvents() override {}

private:
    void draw();

    QStringList m_files;
    std::function<void(const QStringList &)> m_expectOpens;
    std::function<void(long, const QString &)> m_fileStarted;
    RunReport *m_report = nullptr;
    bool m_oneSheet;
    bool m_topToBottom;
    QTextStream &m_err;
    bool m_onTerminal;
    double m_value = 0;
    QString m_text;
    QElapsedTimer m_lastShown; // when the bar was last drawn on the terminal, or the log flushed
};

class ConsoleDialogs final : public platform::Dialogs
{
public:
    ConsoleDialogs(QTextStream &err, Verbosity verbosity) : m_err(err), m_verbosity(verbosity) {}
    // Writes the message; a question is answered Yes, since nobody is there to ask.
    platform::MessageAnswer messageBox(const QString &text, platform::MessageButtons buttons,
                                       platform::MessageIcon icon, const QString &title) override;
    // The command line takes its files and answers from its arguments: nothing is asked.
    QString openFileDialog(const QString &, const QString &) override { return {}; }
    QString inputBox(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }

private:
    QTextStream &m_err;
    Verbosity m_verbosity;
};

// Nothing else runs beside the command line: a yield has nothing to do.
class ConsoleLoop final : public platform::EventLoop
{
public:
    void yieldToEvents() override {}
};

// Writes each report as one line naming the file it concerns, and counts the files that failed.
class ConsoleReporter final : public core::ErrorReporter
{
public:
    ConsoleReporter(QTextStream &err, Verbosity verbosity) : m_err(err), m_verbosity(verbosity) {}
    void showErrorReport(const QString &description, const QString &location, int statement) override;
    // The run works on entry `position`, the file at `path`, until the next call.
    void setCurrentFile(long position, const QString &path)
    {
        m_position = position;
        m_file = path;
    }
    int reports() const { return m_reports; }
    // What opening the file at `path` had to say, told as warnings about that file.
    void tellOpenNotes(const QString &path, const std::vector<spreadsheet::OpenNote> &notes);
    // How many of the notes told said that content was lost.
    int losses() const { return m_losses; }
    // Where each file's failures are also told; none: nowhere.
    void setReport(RunReport *report) { m_report = report; }

private:
    QTextStream &m_err;
    Verbosity m_verbosity;
    int m_reports = 0;
    int m_losses = 0;
    long m_position = 0;
    QString m_file;
    RunReport *m_report = nullptr;
};

// Saves the workbook of an instance made visible to the output file.
class SavingPresenter final : public spreadsheet::Presenter
{
public:
    // `inputs`: the files of the run, which the output must never replace.
    SavingPresenter(QString output, QStringList inputs, QTextStream &err, Verbosity verbosity)
        : m_output(std::move(output)), m_inputs(std::move(inputs)), m_err(err), m_verbosity(verbosity)
    {
    }
    void present(const std::shared_ptr<spreadsheet::Instance> &instance) override;
    // Saves one table combined from the workbook's sheets instead of the workbook itself.
    void combineBeforeSaving(const QString &sourceColumn)
    {
        m_combine = true;
        m_sourceColumn = sourceColumn;
    }

    // Where the workbook's warnings are also told; none: nowhere.
    void setReport(RunReport *report) { m_report = report; }

    // Whether the run got as far as showing its workbook.
    bool presented() const { return m_presented; }
    bool saved() const { return m_saved; }
    bool failed() const { return m_failed; }
    // Saved, but something could not be kept exactly (a text cut to what a cell holds).
    bool savedWithLosses() const { return m_lossy; }

private:
    QString m_output;
    QStringList m_inputs;
    QTextStream &m_err;
    Verbosity m_verbosity;
    bool m_presented = false;
    bool m_saved = false;
    bool m_failed = false;
    bool m_lossy = false;
    bool m_combine = false;
    QString m_sourceColumn;
    RunReport *m_report = nullptr;
};

} // namespace batch
