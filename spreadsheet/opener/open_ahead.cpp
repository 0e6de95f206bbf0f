#include "spreadsheet/opener/open_ahead.h"

#include "platform/file_system.h"
#include "platform/memory.h"
#include "spreadsheet/html/set_files.h"
#include "spreadsheet/opener/open_worker.h"

#include <algorithm>
#include <chrono>

namespace spreadsheet {

namespace {

// What is left for this process itself (the workbook being built, the window) when the workers'
// shares are set.
constexpr std::uint64_t kKeptForThisProcess = std::uint64_t(512) << 20;
// The run holds a file's workbook, its copy in the target and the buffers that save it.
constexpr std::uint64_t kHeldCopies = 3;
// Below this a workbook is not weighed against what is free.
constexpr std::uint64_t kAlwaysRoomFor = std::uint64_t(16) << 20;

} // namespace

OpenAhead::OpenAhead(OpenerSettings settings)
    : m_settings(std::move(settings)), m_folderNames(std::make_unique<FolderNames>())
{
    m_workerCount = m_settings.workers > 0 ? m_settings.workers : int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this] { work(); });
}

OpenAhead::~OpenAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_pending.clear();
    }
    m_stopWorkers = true;
    m_changed.notify_all();
    m_queued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

OpenAhead::Stamp OpenAhead::stampOf(const QString &path)
{
    const platform::PathInfo info = platform::realFileSystem().pathInfo(path);
    return info.exists() ? Stamp(info.stamp) : std::nullopt;
}

// Time grows with the bytes the file brings (a web-page set: its sheet files too); memory too,
// within the worker's share of what the program may use, so that two large files opening side by
// side cannot take more than there is.
OpenLimits OpenAhead::limitsFor(std::uint64_t bytes) const
{
    OpenLimits limits;
    limits.timeMs = m_settings.baseTimeMs + std::int64_t(bytes >> 20) * m_settings.timeMsPerMegabyte;
    const std::uint64_t shared = m_settings.sharedMemory ? *m_settings.sharedMemory : sharedMemory();
    limits.memoryBytes = std::min(shared / std::uint64_t(m_workerCount), m_settings.baseMemory + bytes * m_settings.memoryPerFileByte);
    return limits;
}

// What the machine and the control groups leave, asked at most every quarter second: asking
// takes a dozen files to be read, more than opening a small page.
std::uint64_t OpenAhead::sharedMemory() const
{
    std::lock_guard lock(m_memoryMutex);
    if (!m_memoryClock.isValid() || m_memoryClock.elapsed() > 250) {
        const std::uint64_t usable = platform::usableMemory().value_or(std::uint64_t(4) << 30);
        m_sharedMemory = usable > 2 * kKeptForThisProcess ? usable - kKeptForThisProcess : usable / 2;
        m_memoryClock.start();
    }
    return m_sharedMemory;
}

void OpenAhead::expect(const QStringList &paths)
{
    std::size_t queued = 0;
    {
        std::lock_guard lock(m_mutex);
        const QStringList wanted = paths.mid(0, m_settings.depth);
        m_pending.clear();
        for (auto it = m_done.begin(); it != m_done.end();) {
            if (wanted.contains(it->first))
                ++it;
            else
                it = m_done.erase(it);
        }
        for (const QString &path : wanted) {
            if (!path.isEmpty() && !m_done.count(path) && !m_opening.count(path)
                && std::find(m_pending.begin(), m_pending.end(), path) == m_pending.end())
                m_pending.push_back(path);
        }
        queued = m_pending.size();
    }
    // With nothing queued no one is woken; one file queued wakes one thread. Only this thread
    // waits on m_changed, so it is not told.
    if (queued == 1)
        m_queued.notify_one();
    else if (queued > 1)
        m_queued.notify_all();
}

void OpenAhead::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pending.empty() && m_opening.empty(); });
}

std::shared_ptr<WorkbookModel> OpenAhead::open(const QString &path, const std::function<void()> &whileWaiting)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [&] { return !m_opening.count(path) && m_done.count(path); };
    // Not opened ahead: it goes first in the queue. Checked again after every wait, since a
    // command run meanwhile (from a yield) may have announced other files.
    const auto ensureQueued = [&] {
        if (ready() || m_opening.count(path))
            return;
        if (const auto queued = std::find(m_pending.begin(), m_pending.end(), path); queued != m_pending.end())
            m_pending.erase(queued);
        m_pending.push_front(path);
        m_queued.notify_one();
    };
    for (int attempt = 0;; ++attempt) {
        bool current = false; // opened from the file as it is now
        if (auto it = m_done.find(path); it != m_done.end()) {
            current = it->second.stamp == stampOf(path);
            if (!current)
                m_done.erase(it); // read before the file changed: read it as it is now
        }
        ensureQueued();
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(25), ready)) {
            if (whileWaiting) {
                lock.unlock();
                whileWaiting(); // may throw to abandon the command: the worker finishes on its own
                lock.lock();
            }
            ensureQueued();
        }
        auto it = m_done.find(path);
        if (!current && !(it->second.stamp == stampOf(path)) && attempt == 0) {
            m_done.erase(it); // the file changed while it was read: once more, as it is now
            continue;
        }
        Opened opened = std::move(it->second);
        m_done.erase(it);
        if (!opened.workbook)
            throw OpenerFailure(opened.failureKind, opened.failure);
        checkRoomFor(*opened.workbook);
        return opened.workbook;
    }
}

// A workbook a worker opened is small there, but the run holds it, copies its sheets into the
// target and the target is saved at the end: a file whose workbook would leave this program
// without that room is refused, as a worker refuses a file past its ceiling. The budget is what
// the machine and the control groups still leave, so it counts what the run holds already.
void OpenAhead::checkRoomFor(const WorkbookModel &workbook) const
{
    const std::uint64_t needed = approximateBytes(workbook) * kHeldCopies;
    if (needed < kAlwaysRoomFor)
        return;
    const std::optional<std::uint64_t> usable = m_settings.programMemory ? m_settings.programMemory
                                                                         : platform::usableMemory();
    if (!usable || needed <= *usable)
        return;
    throw OpenerFailure(OpenerFailureKind::NotEnoughMemory,
                        QStringLiteral("its workbook needs about %1 MB in this program, and only %2 MB are free")
                            .arg(needed >> 20)
                            .arg(*usable >> 20));
}

void OpenAhead::work()
{
    OpenWorker worker(m_settings.program.isEmpty() ? platform::programFolder() + QStringLiteral("/tabulon-open-worker")
                                                   : m_settings.program,
                      m_settings.workerArguments);
    if (m_settings.startWorkersAtOnce)
        worker.start();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [&] { return m_stop || !m_pending.empty(); });
        if (m_stop)
            return;
        const QString path = m_pending.front();
        m_pending.pop_front();
        m_opening.insert(path);
        lock.unlock();

        Opened opened;
        opened.stamp = stampOf(path);
        try {
            // Only sizes are looked up here: the file is read in the worker alone.
            const auto bytes = std::uint64_t(webPageSetBytes(path, platform::realFileSystem(), m_folderNames.get()));
            opened.workbook = worker.open(path, limitsFor(bytes), m_stopWorkers);
            if (!opened.workbook)
                opened.failure = QStringLiteral("opening was stopped");
        } catch (const OpenerFailure &failure) {
            opened.failure = failure.text();
            opened.failureKind = failure.kind();
        } catch (const std::bad_alloc &) {
            opened.failure = QStringLiteral("not enough memory");
            opened.failureKind = OpenerFailureKind::NotEnoughMemory;
        }

        lock.lock();
        m_opening.erase(path);
        m_done[path] = std::move(opened);
        m_changed.notify_all();
    }
}

} // namespace spreadsheet
