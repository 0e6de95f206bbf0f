// How long the window goes without a yield to its event loop during a run of large files: the
// import run as the window drives it, with the time of every yield recorded (the run's own, and
// those made while a file opens on the other core). Usage: responsiveness_bench [files] [rows]
#include "import/import_run.h"
#include "spreadsheet/automation/server.h"
#include "testing/fake_import_host.h"
#include "testing/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A host whose yields each call mark. mark measures the time since the previous mark and keeps the
// longest such gap together with the labels at both ends.
class TimedHost : public testing_fakes::FakeHost
{
public:
    void yieldToEvents() override { mark("a yield of the run"); }
    void mark(const char *where)
    {
        const qint64 now = clock.nsecsElapsed();
        // Marks at 10 ms and 250 ms give a gap of 240 ms, which replaces the longest gap only if
        // it is larger.
        if (now - last > longest) {
            longest = now - last;
            longestFrom = lastWhere;
            longestTo = where;
        }
        last = now;
        lastWhere = where;
        ++yields;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    // The first gap runs from the clock's start, so it gets this label.
    const char *lastWhere = "the start";
    const char *longestFrom = "";
    const char *longestTo = "";
};

// Ignores each presented instance, so the run shows nothing.
class QuietPresenter : public spreadsheet::Presenter
{
public:
    void present(const std::shared_ptr<spreadsheet::Instance> &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 3;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir dir;
    TimedHost host;
    qint64 bytes = 0;
    for (int f = 0; f < files; ++f) {
        // Each row puts the file's index in its first cell, so no two files have the same content.
        QByteArray html = "<table>";
        for (int r = 0; r < rows; ++r)
            html += "<tr><td>" + QByteArray::number(f) + "</td><td>row " + QByteArray::number(r) + "</td><td>"
                + QByteArray::number(r * 1.5) + "</td></tr>\n";
        html += "</table>";
        QFile file(dir.filePath(QStringLiteral("large%1.htm").arg(f)));
        file.open(QIODevice::WriteOnly);
        file.write(html);
        bytes += html.size();
        // The fake host's list holds the paths the run imports, in the order they were written.
        host.list.push_back(file.fileName());
    }
    spreadsheet::SpreadsheetServer server(std::make_shared<QuietPresenter>());
    auto openAhead = std::make_shared<spreadsheet::OpenAhead>();
    server.setOpenAhead(openAhead);
    // Waits on the file being opened ahead count as yields too, with their own label.
    server.whileWaiting = [&] { host.mark("a yield while waiting"); };
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;

    host.clock.start();
    import::runImport({host, dialogs, reporter, server});
    // A final mark closes the last stretch, so a long stretch at the end of the run is also
    // measured.
    host.mark("the end");
    std::printf("%d files of %d rows (%.1f MB) imported in %.2f s with %d yields; longest stretch without a "
                "yield: %.0f ms, from %s to %s\n",
                files, rows, bytes / 1048576.0, host.clock.nsecsElapsed() / 1e9, host.yields, host.longest / 1e6,
                host.longestFrom, host.longestTo);
    // Exits with 1 when the run showed any error report.
    return reporter.reports.empty() ? 0 : 1;
}
