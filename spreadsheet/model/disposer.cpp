#include "spreadsheet/model/disposer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace spreadsheet {

namespace {

class Disposer
{
public:
    Disposer() : m_thread([this] { run(); }) {}
    ~Disposer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join(); // what is still queued is freed before the program ends
    }

    void dispose(std::function<void()> release)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(release));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            while (!m_queue.empty()) {
                std::function<void()> release = std::move(m_queue.front());
                m_queue.pop_front();
                lock.unlock();
                release();
                release = nullptr; // what the job held goes here, off the window's thread
                lock.lock();
            }
            if (m_stop)
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

Disposer &disposer()
{
    static Disposer instance;
    return instance;
}

} // namespace

bool freedInBackgroundAt(std::int64_t rows)
{
    // Freeing a few thousand short rows takes well under a millisecond.
    constexpr std::int64_t kFreedInPlaceRows = 4096;
    return rows > kFreedInPlaceRows;
}

std::shared_ptr<WorkbookModel> freedInBackground(std::unique_ptr<WorkbookModel> workbook)
{
    Disposer &d = disposer(); // made before the first workbook, so it outlives them all
    return std::shared_ptr<WorkbookModel>(workbook.release(), [&d](WorkbookModel *w) {
        std::int64_t rows = 0;
        for (int s = 0; s < w->sheetCount(); ++s)
            rows += w->sheet(s)->storedRowCount();
        if (freedInBackgroundAt(rows))
            d.dispose([w] { delete w; });
        else
            delete w;
    });
}

void releaseInBackground(std::shared_ptr<const void> object, std::int64_t rows)
{
    if (object && freedInBackgroundAt(rows))
        disposer().dispose([object = std::move(object)] {});
}

} // namespace spreadsheet
