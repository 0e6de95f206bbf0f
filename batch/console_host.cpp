/*
 * Console side of a batch import run. ConsoleHost hands the run its input paths by 1-based
 * position and draws a progress bar on the error stream when that stream is a terminal.
 * ConsoleDialogs turns message boxes into stream lines and answers each one at once.
 * ConsoleReporter writes errors and open-note warnings, naming the current file for file-level
 * errors, and copies them to an optional report. SavingPresenter takes the finished instance,
 * optionally passes its last workbook through combinedWorkbook, saves it as xlsx, and records
 * whether it was saved, failed or lost content.
 */
#include "batch/console_host.h"

#include "batch/console_messages.h"
#include "import/import_run.h"

#include "spreadsheet/model/table_combine.h"

#include "import/globals.h"
#include "platform/file_system.h"
#include "core/guarded_procedure.h"
#include "spreadsheet/xlsx/xlsx_saver.h"

#include <cmath>

namespace batch {

ConsoleHost::ConsoleHost(QStringList files, bool oneSheet, bool topToBottom, QTextStream &err, bool onTerminal,
                         std::function<void(const QStringList &)> expectOpens)
    : m_files(std::move(files)), m_expectOpens(std::move(expectOpens)), m_oneSheet(oneSheet),
      m_topToBottom(topToBottom), m_err(err), m_onTerminal(onTerminal)
{
}

QString ConsoleHost::listText(long position)
{
    // Positions are 1-based: 0 or anything past the list throws, so position - 1 below is always a
    // valid index.
    if (position < 1 || position > long(m_files.size()))
        throw platform::RuntimeFailure(QStringLiteral("Index out of bounds"));
    // The run opens entry i now; the entries after it may be opened meanwhile.
    if (m_expectOpens)
        m_expectOpens(m_files.mid(position - 1, 4));
    // The file-started callback is optional and is skipped when unset.
    if (m_fileStarted)
        m_fileStarted(position, m_files[position - 1]);
    return m_files[position - 1];
}

void ConsoleHost::setProgressValue(double value)
{
    // The value is only stored. It appears on screen with the next setProgressText call, so a
    // value change alone never redraws.
    m_value = value;
}

void ConsoleHost::setProgressText(const QString &text)
{
    m_text = text;
    draw();
}

void ConsoleHost::draw()
{
    // The bar is for a person watching a terminal; a log or a pipe gets the messages only.
    if (!m_onTerminal)
        return;
    constexpr int width = 30;
    if (m_text == QLatin1String("Progress Bar")) { // the run has ended: the bar is at rest
        // A carriage return followed by the ANSI erase-to-end-of-line sequence wipes the bar, so
        // later output starts on a clean line.
        m_err << "\r\x1b[K";
        m_err.flush();
        return;
    }
    // Files go by faster than anyone reads: the bar is drawn at most every 50 ms.
    if (m_lastShown.isValid() && m_lastShown.elapsed() < 50)
        return;
    // The clamp keeps the counts between 0 and 30. For example, 45 gives 45/100*30 = 13.5, which
    // rounds to 14 '#' and 16 '-'.
    const int filled = int(std::lround(std::clamp(m_value, 0.0, 100.0) / 100.0 * width));
    const QString bar = QStringLiteral("[%1%2] %3% %4")
                            .arg(QString(filled, u'#'), QString(width - filled, u'-'))
                            .arg(int(std::floor(m_value)), 3)
                            .arg(oneLine(m_text));
    m_err << "\r\x1b[K" << bar;
    m_err.flush();
    // The timer restarts only after a real draw, so skipped updates do not push the next draw
    // further away.
    m_lastShown.start();
}

platform::MessageAnswer ConsoleDialogs::messageBox(const QString &text, platform::MessageButtons buttons,
                                                   platform::MessageIcon, const QString &)
{
    // Every box is answered immediately, Yes for YesNo and Ok otherwise, so the run never waits
    // for input.
    const auto answer = buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                                   : platform::MessageAnswer::Ok;
    // The run's end is told by the summary line, after the workbook is saved.
    if (text == QLatin1String("Done."))
        return answer;
    // This case is written as an error even in quiet mode.
    if (text == QLatin1String("No files added."))
        m_err << errorLine(QString(), QStringLiteral("nothing to import: no files were found")) << '\n';
    else if (m_verbosity != Verbosity::Quiet)
        m_err << kProgramName << ": " << oneLine(text) << '\n';
    m_err.flush();
    return answer;
}

void ConsoleReporter::showErrorReport(const QString &description, const QString &location, int statement)
{
    ++m_reports;
    // An error is tied to the current file only if it comes from the import location, concerns a
    // file statement, and a file has started. Otherwise it is a workbook-level problem with no
    // file name.
    const bool aboutFile = location == import::kImportLocation && import::isFileStatement(statement) && m_position > 0;
    const QString reason = aboutFile ? fileFailureReason(description, m_file) : description;
    QString line = errorLine(aboutFile ? m_file : QString(), reason);
    if (m_report) {
        if (aboutFile)
            m_report->fileFailed(reason);
        else
            m_report->workbookWarning(reason);
    }
    // Verbose mode adds the location and statement only to the console line. The report receives
    // the reason alone.
    if (m_verbosity == Verbosity::Verbose)
        line += QStringLiteral(" (%1, statement %2)").arg(location).arg(statement);
    m_err << line << '\n';
    m_err.flush();
}

void ConsoleReporter::tellOpenNotes(const QString &path, const std::vector<spreadsheet::OpenNote> &notes)
{
    for (const spreadsheet::OpenNote &note : notes) {
        // Only notes that lost content are counted, but every note is reported.
        m_losses += note.lostContent ? 1 : 0;
        if (m_report)
            m_report->fileWarning(note.text);
        if (m_verbosity != Verbosity::Quiet)
            m_err << warningLine(path, note.text) << '\n';
    }
    m_err.flush();
}

void SavingPresenter::present(const std::shared_ptr<spreadsheet::Instance> &instance)
{
    // The instance is marked as presented even when the save below fails.
    m_presented = true;
    if (instance->workbooks().empty()) {
        m_failed = true;
        m_err << errorLine(m_output, QStringLiteral("could not be saved: the run made no workbook")) << '\n';
        return;
    }
    try {
        spreadsheet::SaveSettings settings;
        for (const QString &input : m_inputs) {
            if (const platform::PathInfo info = platform::realFileSystem().pathInfo(input); info.exists())
                settings.keep.push_back(info.identity);
        }
        // Only the last workbook is combined and saved.
        std::shared_ptr<spreadsheet::WorkbookModel> book = instance->workbooks().back();
        if (m_combine) {
            QStringList reported;
            book = spreadsheet::combinedWorkbook(*book, book->name(), m_sourceColumn, reported);
            for (const QString &problem : reported) {
                if (m_report)
                    m_report->workbookWarning(QStringLiteral("combining: ") + problem);
                if (m_verbosity != Verbosity::Quiet)
                    m_err << warningLine(m_output, QStringLiteral("combining: ") + problem) << '\n';
            }
            // Any problem reported while combining is enough to mark the result lossy.
            m_lossy = !reported.isEmpty();
        }
        const spreadsheet::SaveProblems problems = spreadsheet::saveXlsx(*book, m_output, settings);
        for (const QString &problem : problems.all()) {
            if (m_report)
                m_report->workbookWarning(problem);
            if (m_verbosity != Verbosity::Quiet)
                m_err << warningLine(m_output, problem) << '\n';
        }
        // This flag is set only after saveXlsx returns. A SaveFailure skips it and sets m_failed
        // instead.
        m_saved = true;
        // A number format left out changes how values look, not what the workbook holds.
        m_lossy = m_lossy || !problems.contentLost.isEmpty();
    } catch (const spreadsheet::SaveFailure &failure) {
        m_failed = true;
        m_err << errorLine(m_output, QStringLiteral("could not be saved: ") + QString::fromUtf8(failure.what())) << '\n';
    }
    m_err.flush();
}

} // namespace batch
