#include "spreadsheet/opener/open_ahead.h"
#include "spreadsheet/opener/open_worker.h"
#include "testing/temp_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

class OpenAheadTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &html) { return testing_fakes::writeFile(dir.path(), name, html); }
    QTemporaryDir dir;
};

QString firstCell(const std::shared_ptr<WorkbookModel> &book) { return book->sheet(0)->cell(0, 0).text; }

OpenerSettings settings(int workers = 0)
{
    OpenerSettings s;
    s.depth = 3;
    s.workers = workers;
    return s;
}

// A table of `rows` rows: about 30 bytes a row.
QByteArray table(int rows)
{
    QByteArray html = "<table>";
    for (int i = 0; i < rows; ++i)
        html += "<tr><td>" + QByteArray::number(i) + "</td><td>x</td></tr>";
    return html + "</table>";
}

// The failure `open` throws, or an empty text when it threw none.
OpenerFailure failureOf(OpenAhead &ahead, const QString &path)
{
    try {
        ahead.open(path, nullptr);
    } catch (const OpenerFailure &failure) {
        return failure;
    }
    ADD_FAILURE() << path.toStdString() << " opened";
    return OpenerFailure(OpenerFailureKind::Refused, QString());
}

TEST_F(OpenAheadTest, ExpectedFilesAreOpenedAheadAndUnexpectedOnesAtOnce)
{
    const QString a = write("a.htm", "<p>first</p>");
    const QString b = write("b.htm", "<p>second</p>");
    OpenAhead ahead(settings());
    ahead.expect({a, b});
    ahead.waitUntilIdle();
    // Both were opened ahead and are taken as they were read...
    EXPECT_EQ(firstCell(ahead.open(a, nullptr)), "first");
    EXPECT_EQ(ahead.open(b, nullptr)->sheet(0)->name(), "b");
    // ...and a path nobody announced is opened on the spot.
    EXPECT_EQ(firstCell(ahead.open(write("c.htm", "<p>never expected</p>"), nullptr)), "never expected");
}

TEST_F(OpenAheadTest, ChangedFilesAreReadAgainAndFailuresComeOut)
{
    const QString a = write("a.htm", "<p>old</p>");
    const QString gone = dir.filePath("gone.htm");
    OpenAhead ahead(settings());
    ahead.expect({a, gone});
    ahead.waitUntilIdle();
    write("a.htm", "<p>new and longer</p>"); // another size: the file changed since it was read
    EXPECT_EQ(firstCell(ahead.open(a, nullptr)), "new and longer");
    try {
        ahead.open(gone, nullptr);
        FAIL() << "a missing file opened";
    } catch (const OpenerFailure &failure) {
        EXPECT_EQ(failure.kind(), OpenerFailureKind::Refused);
        EXPECT_EQ(failure.text(), "the file does not exist");
    }
}

TEST_F(OpenAheadTest, WaitingKeepsCallingBackAndCanBeAbandoned)
{
    QByteArray big = "<table>";
    for (int i = 0; i < 200000; ++i)
        big += "<tr><td>" + QByteArray::number(i) + "</td></tr>";
    const QString path = write("big.htm", big + "</table>");
    OpenAhead ahead(settings());
    int calls = 0;
    struct Abandon
    {
    };
    EXPECT_THROW(ahead.open(path, [&] {
        if (++calls == 1)
            throw Abandon();
    }),
                 Abandon);
    EXPECT_EQ(calls, 1);
    const auto book = ahead.open(path, [&] { ++calls; });
    EXPECT_EQ(book->sheet(0)->cell(199999, 0).number, 199999);

    // A command run during the wait announces other files; the file waited for still comes.
    const QString other = write("other.htm", "<p>other</p>");
    const auto again = ahead.open(path, [&] { ahead.expect({other}); });
    EXPECT_EQ(again->sheet(0)->cell(0, 0).number, 0);
}

// A file that passes its memory ceiling or its time limit costs only its worker: the file is
// reported with the reason and the next file opens in a new worker.
TEST_F(OpenAheadTest, FilesPastTheirLimitsAreReportedAndTheNextFileStillOpens)
{
    const QString big = write("big.htm", table(100000));
    const QString good = write("good.htm", "<p>good</p>");
    {
        OpenerSettings tight = settings(1);
        tight.sharedMemory = std::uint64_t(24) << 20;
        OpenAhead ahead(tight);
        const OpenerFailure failure = failureOf(ahead, big);
        EXPECT_EQ(failure.kind(), OpenerFailureKind::NotEnoughMemory);
        EXPECT_EQ(failure.text(), "opening it needs more than 24 MB of memory");
        EXPECT_EQ(firstCell(ahead.open(good, nullptr)), "good");
    }
    {
        OpenerSettings hasty = settings(1);
        hasty.baseTimeMs = 1;
        hasty.timeMsPerMegabyte = 0;
        OpenAhead ahead(hasty);
        const OpenerFailure failure = failureOf(ahead, big);
        EXPECT_EQ(failure.kind(), OpenerFailureKind::TooSlow);
        EXPECT_EQ(failure.text(), "opening it took longer than 1 s");
    }
}

// The workbook a worker hands over must also fit in this program, beside what the run holds:
// one that would not is refused like a file past its worker's ceiling, and the next file opens.
TEST_F(OpenAheadTest, AWorkbookThisProgramHasNoRoomForIsRefused)
{
    const QString big = write("big.htm", table(100000)); // 200,000 cells
    const QString good = write("good.htm", "<p>good</p>");
    OpenerSettings cramped = settings(1);
    cramped.programMemory = std::uint64_t(20) << 20;
    OpenAhead ahead(cramped);
    const OpenerFailure failure = failureOf(ahead, big);
    EXPECT_EQ(failure.kind(), OpenerFailureKind::NotEnoughMemory);
    EXPECT_TRUE(failure.text().endsWith("MB in this program, and only 20 MB are free")) << failure.text().toStdString();
    EXPECT_EQ(firstCell(ahead.open(good, nullptr)), "good");

    OpenerSettings roomy = settings(1);
    roomy.programMemory = std::uint64_t(512) << 20;
    OpenAhead enough(roomy);
    EXPECT_EQ(enough.open(big, nullptr)->sheet(0)->cell(99999, 1).text, "x");
}

// A web-page set is as large as the files it reads: a small main file whose sheet file is large
// opens under the limits of the whole set (its main file alone would allow a few milliseconds
// and a few megabytes).
TEST_F(OpenAheadTest, ASetsLimitsGrowWithItsSheetFiles)
{
    write("Book_files/sheet001.htm", table(100000));
    const QString set = write("Book.htm", "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><xml>"
                                          "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>Rows</x:Name>"
                                          "<x:WorksheetSource HRef=\"Book_files/sheet001.htm\"/></x:ExcelWorksheet>"
                                          "</x:ExcelWorksheets></x:ExcelWorkbook></xml></head></html>");
    OpenerSettings hasty = settings(1);
    hasty.baseTimeMs = 1;
    hasty.timeMsPerMegabyte = 60000 * kBuildSlowdown;
    OpenerSettings tight = settings(1);
    tight.baseMemory = std::uint64_t(4) << 20;
    tight.memoryPerFileByte = 256;
    for (const OpenerSettings &limited : {hasty, tight}) {
        OpenAhead ahead(limited);
        const auto book = ahead.open(set, nullptr);
        ASSERT_EQ(book->sheetCount(), 1);
        EXPECT_EQ(book->sheet(0)->cell(99999, 0).number, 99999);
    }
}

// A run that knows it will open files has its workers started before it asks for the first one;
// the same worker then opens the files, and one that cannot start is reported at the first file.
TEST_F(OpenAheadTest, WorkersStartedAtOnceAreReadyBeforeTheFirstFile)
{
    const QString a = write("a.htm", "<p>first</p>");
    const QString b = write("b.htm", "<p>second</p>");
    const QString starts = dir.filePath("starts.log");
    const QString script = write("logs-start.sh", QStringLiteral("#!/bin/sh\necho started >> '%1'\nexec '%2'\n")
                                                      .arg(starts, QCoreApplication::applicationDirPath() + "/tabulon-open-worker")
                                                      .toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    OpenerSettings eager = settings(1);
    eager.program = script;
    eager.startWorkersAtOnce = true;
    {
        OpenAhead ahead(eager);
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(starts) && clock.elapsed() < 20000)
            QThread::msleep(5);
        EXPECT_TRUE(QFile::exists(starts)) << "no worker started before a file was asked for";
        EXPECT_EQ(firstCell(ahead.open(a, nullptr)), "first");
        EXPECT_EQ(firstCell(ahead.open(b, nullptr)), "second");
    }
    EXPECT_EQ(testing_fakes::readFile(starts), "started\n");
    eager.program = dir.filePath("missing-program");
    OpenAhead missing(eager);
    const OpenerFailure failure = failureOf(missing, a);
    EXPECT_EQ(failure.kind(), OpenerFailureKind::WorkerFailed);
    EXPECT_TRUE(failure.text().startsWith("the program that opens files could not be started")) << failure.text().toStdString();
}

// A worker that dies is noticed and replaced; one that never answers is ended with the opener.
TEST_F(OpenAheadTest, AWorkerThatDiesIsReplacedAndOneThatHangsEndsWithTheOpener)
{
    const QString good = write("good.htm", "<p>good</p>");
    const QString marker = dir.filePath("died-once");
    const QString script = write("dies-once.sh", QStringLiteral("#!/bin/sh\n"
                                                                "if [ -e '%1' ]; then exec '%2'; fi\n"
                                                                "touch '%1'; printf R; head -c 1 >/dev/null; kill -9 $$\n")
                                                     .arg(marker, QCoreApplication::applicationDirPath() + "/tabulon-open-worker")
                                                     .toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    OpenerSettings dying = settings(1);
    dying.program = script;
    {
        OpenAhead ahead(dying);
        const OpenerFailure failure = failureOf(ahead, good);
        EXPECT_EQ(failure.kind(), OpenerFailureKind::WorkerFailed);
        EXPECT_EQ(failure.text(), "the program that opens files stopped while opening it (it was stopped by signal 9 (Killed))");
        EXPECT_EQ(firstCell(ahead.open(good, nullptr)), "good");
    }
    const QString hanging = write("hangs.sh", "#!/bin/sh\nexec sleep 1000\n");
    QFile::setPermissions(hanging, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    OpenerSettings stuck = settings(1);
    stuck.program = hanging;
    auto ahead = std::make_unique<OpenAhead>(stuck);
    ahead->expect({good});
    ahead.reset(); // must not wait for the worker: it would wait for ever
    dying.program = dir.filePath("missing-program");
    OpenAhead missing(dying);
    EXPECT_EQ(failureOf(missing, good).kind(), OpenerFailureKind::WorkerFailed);
}

} // namespace

namespace {

// A worker that opened a large page does not carry what it held into the next file's ceiling: a
// small page after it opens within a ceiling far below what the large one took.
TEST(OpenWorkerTest, ALargePageDoesNotCountAgainstTheNextFile)
{
#ifdef TABULON_SANITIZED
    // A sanitized worker holds its shadow memory besides the page: the figures below are a
    // release build's, and the pages would take minutes.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    QTemporaryDir dir;
    QByteArray rows = "<table>";
    for (int i = 0; i < 200000; ++i)
        rows += "<tr><td>" + QByteArray::number(i) + "</td><td>x" + QByteArray::number(i) + "</td><td>text here</td></tr>";
    const QString large = testing_fakes::writeFile(dir.path(), "large.htm", rows + "</table>");
    // Small in memory, but long enough to open that the worker's memory is looked at meanwhile.
    const QString small = testing_fakes::writeFile(dir.path(), "small.htm", "<p>small</p>" + table(20000));
    OpenWorker worker(platform::programFolder() + QStringLiteral("/tabulon-open-worker"));
    const std::atomic<bool> stop = false;
    for (int i = 0; i < 3; ++i) // a worker that opened large pages one after another held 300 MB
        ASSERT_TRUE(worker.open(large, {std::uint64_t(2) << 30, 120000}, stop));
    const auto book = worker.open(small, {std::uint64_t(64) << 20, 60000}, stop);
    ASSERT_TRUE(book);
    EXPECT_EQ(firstCell(book), "small");
}

// What a new worker takes to start up is not counted against its first file: each fresh worker
// opens a page within a ceiling below what the worker and the page take together.
TEST(OpenWorkerTest, ANewWorkersStartUpDoesNotCountAgainstItsFirstFile)
{
#ifdef TABULON_SANITIZED
    GTEST_SKIP() << "not under the sanitizers: a sanitized worker's figures are another's";
#endif
    QTemporaryDir dir;
    // Long enough to open that the worker's memory is looked at meanwhile.
    const QString page = testing_fakes::writeFile(dir.path(), "page.htm", "<p>first</p>" + table(20000));
    const std::atomic<bool> stop = false;
    for (int i = 0; i < 3; ++i) {
        OpenWorker fresh(platform::programFolder() + QStringLiteral("/tabulon-open-worker"));
        const auto book = fresh.open(page, {std::uint64_t(16) << 20, 60000}, stop);
        ASSERT_TRUE(book);
        EXPECT_EQ(firstCell(book), "first");
    }
}

} // namespace
