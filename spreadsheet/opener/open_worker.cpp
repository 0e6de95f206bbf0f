#include "spreadsheet/opener/open_worker.h"

#include "spreadsheet/opener/worker_protocol.h"

#include <QElapsedTimer>

namespace spreadsheet {

namespace {

// How often the worker's memory and time are looked at while it opens a file.
constexpr int kWatchMs = 10;

// A worker still holding more than this after a file (the allocator keeps what a large page
// took) is ended; the next file starts a fresh one. An idle program so keeps no worker large.
constexpr std::uint64_t kRecycleBytes = std::uint64_t(64) << 20;

QString megabytes(std::uint64_t bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

} // namespace

void OpenWorker::fail(OpenerFailureKind kind, const QString &reason)
{
    m_process.reset(); // killed and reaped; the next file starts a new one
    throw OpenerFailure(kind, reason);
}

void OpenWorker::start()
{
    if (m_process)
        return;
    try {
        launch();
    } catch (const platform::Failure &) {
    }
}

void OpenWorker::launch()
{
    m_process = platform::ChildProcess::start(m_program, m_arguments);
    m_started = false;
}

void OpenWorker::send(const QString &path)
{
    try {
        if (!m_process)
            launch();
        // A worker that has not yet said it started up is sent the file once it has.
        if (m_started)
            m_process->write(worker::request(path));
    } catch (const platform::Failure &failure) {
        fail(OpenerFailureKind::WorkerFailed,
             QStringLiteral("the program that opens files could not be started: %1").arg(failure.text()));
    }
}

std::shared_ptr<WorkbookModel> OpenWorker::open(const QString &path, const OpenLimits &limits,
                                                const std::atomic<bool> &stop)
{
    send(path);
    // The file's ceiling counts what the worker takes for it, not what it held before, nor what
    // a new worker takes to start up: that is measured once it says it has started.
    std::uint64_t held = m_started ? m_process->residentBytes() : 0;
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    std::int64_t watches = 0;
    for (;;) {
        const auto read = m_process->read(answer, kWatchMs);
        if (read == platform::ChildProcess::Read::Data) {
            if (!m_started && worker::takeStarted(answer)) {
                m_started = true;
                held = m_process->residentBytes();
                send(path);
            }
            std::optional<worker::Answer> complete;
            try {
                complete = worker::takeAnswer(answer);
            } catch (const OpenerFailure &failure) {
                fail(failure.kind(), failure.text());
            }
            if (complete) {
                if (m_process->residentBytes() > kRecycleBytes)
                    m_process.reset();
                if (complete->workbook)
                    return complete->workbook;
                throw OpenerFailure(complete->failureKind, complete->failure);
            }
        } else if (read == platform::ChildProcess::Read::Closed) {
            const QString how = m_process->endReason();
            fail(OpenerFailureKind::WorkerFailed, QStringLiteral("the program that opens files stopped while opening it (%1)").arg(how));
        }
        if (stop) {
            m_process.reset();
            return nullptr;
        }
        // Most files are answered within one watch: their worker is not looked at at all.
        if (clock.elapsed() < kWatchMs * (watches + 1))
            continue;
        ++watches;
        if (m_started && m_process->residentBytes() > held + limits.memoryBytes)
            fail(OpenerFailureKind::NotEnoughMemory,
                 QStringLiteral("opening it needs more than %1 MB of memory").arg(megabytes(limits.memoryBytes)));
        if (clock.elapsed() > limits.timeMs)
            fail(OpenerFailureKind::TooSlow,
                 QStringLiteral("opening it took longer than %1 s").arg((limits.timeMs + 999) / 1000));
    }
}

} // namespace spreadsheet
