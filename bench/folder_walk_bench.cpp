// Walks and matches a generated tree of 100,000 files and reports the time beside `find` on the
// same tree, in the same run. Usage: folder_walk_bench [files] (default 100000)
#include "folders/add_folder.h"
#include "core/error_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The walk needs an event loop to yield to; this benchmark runs nothing beside it.
class NoLoop : public platform::EventLoop
{
public:
    void yieldToEvents() override {}
};

// Prints each error report with its statement number, so a walk that stops early shows why instead
// of only giving a smaller count.
class PrintingReporter : public core::ErrorReporter
{
public:
    void showErrorReport(const QString &description, const QString &, int statement) override
    {
        std::fprintf(stderr, "report at %d: %s\n", statement, qPrintable(description));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0, and then no files are made.
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir root;
    // 100 top folders of 10 sub-folders each; the files spread over all of them, one in five not
    // matching "*.htm".
    int made = 0;
    // Folders fill 100 files each, 10 sub-folders per top folder, until `files` are made: 100000
    // files give 100 top folders.
    for (int top = 0; made < files; ++top) {
        for (int sub = 0; sub < 10 && made < files; ++sub) {
            const QString folder = root.filePath(QStringLiteral("dept%1/team%2").arg(top, 3, 10, QChar('0')).arg(sub));
            QDir().mkpath(folder);
            for (int f = 0; f < 100 && made < files; ++f, ++made) {
                // Every fifth file (f % 5 == 0) is ".csv" and never matches; the others are
                // ".html", which the "*.htm" pattern is expected to take.
                QFile file(folder + QStringLiteral("/report%1.%2").arg(f).arg(f % 5 == 0 ? "csv" : "html"));
                // The files are left empty: only their names matter to the walk.
                file.open(QIODevice::WriteOnly);
            }
        }
    }
    std::printf("tree: %d files in %s\n", made, qPrintable(root.path()));

    NoLoop loop;
    PrintingReporter reporter;
    // The fastest of three rounds is kept for each tool, so one slow round does not set the
    // figure.
    constexpr int rounds = 3;
    double walkBest = 1e9;
    double findBest = 1e9;
    qsizetype walkCount = 0;
    qsizetype findCount = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QStringList found =
            folders::filesInFolderTree(root.path(), QStringLiteral("*.htm"), {platform::realFileSystem(), loop, reporter});
        walkBest = std::min(walkBest, timer.nsecsElapsed() / 1e9);
        walkCount = found.size();

        timer.restart();
        QProcess find;
        // find is given "*.htm*" so that it counts the ".html" files the same way the walk does,
        // which the comparison of counts at the end depends on.
        find.start(QStringLiteral("find"), {root.path(), QStringLiteral("-type"), QStringLiteral("f"),
                                            QStringLiteral("-iname"), QStringLiteral("*.htm*")});
        find.waitForFinished(-1);
        // find prints one path per line, so the newline count is the number of files it found.
        findCount = find.readAllStandardOutput().count('\n');
        findBest = std::min(findBest, timer.nsecsElapsed() / 1e9);
    }
    std::printf("folder walk + match: %lld files in %.3f s (best of %d)\n", qlonglong(walkCount), walkBest, rounds);
    std::printf("find -iname '*.htm*': %lld files in %.3f s (best of %d)\n", qlonglong(findCount), findBest, rounds);
    // A ratio above 1 means the walk took longer than find.
    std::printf("ratio: %.2fx find\n", walkBest / findBest);
    // The exit status is 1 when the two counts differ, so a wrong set of matches fails the run
    // however fast it was.
    return walkCount == findCount ? 0 : 1;
}
