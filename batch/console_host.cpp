#include "batch/console_host.h"

#include "spreadsheet/model/table_combine.h"

#include "import/globals.h"
#include "platform/file_system.h"
#include "core/guarded_procedure.h"
#include "spreadsheet/xlsx/xlsx_saver.h"

#include <cmath>

namespace batch {

namespace {

// Message texts use the window's line breaks (CR LF, or CR alone); a console wants LF.
QString forConsole(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

ConsoleHost::ConsoleHost(QStringList files, bool oneSheet, bool topToBottom, QTextStream &err, bool onTerminal,
                         std::function<void(const QStringList &)> expectOpens)
    : m_files(std::move(files)), m_expectOpens(std::move(expectOpens)), m_oneSheet(oneSheet),
      m_topToBottom(topToBottom), m_err(err), m_onTerminal(onTerminal)
{
}

QString ConsoleHost::listText(long position)
{
    if (position < 1 || position > long(m_files.size()))
        throw platform::RuntimeFailure(QStringLiteral("Index out of bounds"));
    // The run opens entry i now; the entries after it may be opened meanwhile.
    if (m_expectOpens)
        m_expectOpens(m_files.mid(position - 1, 4));
    return m_files[position - 1];
}

void ConsoleHost::setProgressValue(double value)
{
    m_value = value;
}

void ConsoleHost::setProgressText(const QString &text)
{
    m_text = text;
    draw();
}

void ConsoleHost::draw()
{
    constexpr int width = 30;
    if (m_text == QLatin1String("Progress Bar")) { // the run has ended: the bar is at rest
        if (m_onTerminal)
            m_err << "\r\x1b[K";
        m_err.flush();
        return;
    }
    // Files go by faster than anyone reads: the bar is drawn, and the log written out, at most
    // every 50 ms (a run of a thousand small files wrote to standard error a thousand times).
    const bool due = !m_lastShown.isValid() || m_lastShown.elapsed() >= 50;
    if (m_onTerminal && !due)
        return;
    const int filled = int(std::lround(std::clamp(m_value, 0.0, 100.0) / 100.0 * width));
    const QString bar = QStringLiteral("[%1%2] %3% %4")
                            .arg(QString(filled, u'#'), QString(width - filled, u'-'))
                            .arg(int(std::floor(m_value)), 3)
                            .arg(m_text);
    if (m_onTerminal)
        m_err << "\r\x1b[K" << bar;
    else
        m_err << bar << '\n';
    if (!due)
        return;
    m_err.flush();
    m_lastShown.start();
}

platform::MessageAnswer ConsoleDialogs::messageBox(const QString &text, platform::MessageButtons buttons,
                                                   platform::MessageIcon, const QString &)
{
    m_err << forConsole(text) << '\n';
    m_err.flush();
    return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
}

void ConsoleReporter::showErrorReport(const QString &description, const QString &location, int statement)
{
    ++m_reports;
    m_err << "\n" << forConsole(core::errorReportText(description, location, statement)) << "\n\n";
    m_err.flush();
}

void SavingPresenter::present(const std::shared_ptr<spreadsheet::Instance> &instance)
{
    m_presented = true;
    if (instance->workbooks().empty()) {
        m_failed = true;
        m_err << "The workbook could not be saved to \"" << m_output << "\": the run made no workbook\n";
        return;
    }
    try {
        spreadsheet::SaveSettings settings;
        for (const QString &input : m_inputs) {
            if (const platform::PathInfo info = platform::realFileSystem().pathInfo(input); info.exists())
                settings.keep.push_back(info.identity);
        }
        std::shared_ptr<spreadsheet::WorkbookModel> book = instance->workbooks().back();
        if (m_combine) {
            QStringList reported;
            book = spreadsheet::combinedWorkbook(*book, book->name(), m_sourceColumn, reported);
            for (const QString &problem : reported)
                m_err << "Combining: " << problem << '\n';
            m_lossy = !reported.isEmpty();
        }
        const QStringList problems = spreadsheet::saveXlsx(*book, m_output, settings);
        for (const QString &problem : problems)
            m_err << "Warning: " << problem << '\n';
        m_saved = true;
        m_lossy = m_lossy || !problems.isEmpty();
    } catch (const spreadsheet::SaveFailure &failure) {
        m_failed = true;
        m_err << "The workbook could not be saved to \"" << m_output << "\": " << failure.what() << '\n';
    }
    m_err.flush();
}

} // namespace batch
