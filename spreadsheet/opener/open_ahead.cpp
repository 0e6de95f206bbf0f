#include "spreadsheet/opener/open_ahead.h"

#include "spreadsheet/html/html_opener.h"

#include <chrono>

namespace spreadsheet {

std::shared_ptr<WorkbookModel> openWorkbookNow(const QString &path)
{
    try {
        return openHtmlWorkbook(path);
    } catch (const OpenFailure &failure) {
        throw OpenerFailure(OpenerFailureKind::Refused, failure.text());
    } catch (const std::bad_alloc &) {
        throw OpenerFailure(OpenerFailureKind::NotEnoughMemory, QStringLiteral("not enough memory"));
    }
}

OpenAhead::OpenAhead(int depth) : m_depth(depth)
{
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

OpenAhead::~OpenAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_pending.clear();
    }
    m_changed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

OpenAhead::Stamp OpenAhead::stampOf(const QString &path) { return platform::realFileSystem().stamp(path); }

void OpenAhead::expect(const QStringList &paths)
{
    {
        std::lock_guard lock(m_mutex);
        const QStringList wanted = paths.mid(0, m_depth);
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
    }
    m_changed.notify_all();
}

void OpenAhead::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pending.empty() && m_opening.empty(); });
}

std::shared_ptr<WorkbookModel> OpenAhead::open(const QString &path, const std::function<void()> &whileWaiting)
{
    std::unique_lock lock(m_mutex);
    if (auto it = m_done.find(path); it != m_done.end() && !(it->second.stamp == stampOf(path)))
        m_done.erase(it); // read before the file changed
    const auto ready = [&] { return !m_opening.count(path) && m_done.count(path); };
    // Not opened ahead: it goes first in the worker's queue. Checked again after every wait,
    // since a command run meanwhile (from a yield) may have announced other files.
    const auto ensureQueued = [&] {
        if (ready() || m_opening.count(path))
            return;
        if (const auto queued = std::find(m_pending.begin(), m_pending.end(), path); queued != m_pending.end())
            m_pending.erase(queued);
        m_pending.push_front(path);
        m_changed.notify_all();
    };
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
    Opened opened = std::move(it->second);
    m_done.erase(it);
    lock.unlock();
    if (!(opened.stamp == stampOf(path)))
        return openWorkbookNow(path); // the file changed while it was read: read it as it is now
    if (!opened.workbook)
        throw OpenerFailure(opened.failureKind, opened.failure);
    return opened.workbook;
}

void OpenAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !m_pending.empty(); });
        if (m_stop)
            return;
        const QString path = m_pending.front();
        m_pending.pop_front();
        m_opening.insert(path);
        lock.unlock();

        Opened opened;
        opened.stamp = stampOf(path);
        try {
            opened.workbook = openWorkbookNow(path);
        } catch (const OpenerFailure &failure) {
            opened.failure = failure.text();
            opened.failureKind = failure.kind();
        } catch (...) {
            opened.failure = QStringLiteral("the file could not be read");
        }

        lock.lock();
        m_opening.erase(path);
        m_done[path] = std::move(opened);
        m_changed.notify_all();
    }
}

} // namespace spreadsheet
