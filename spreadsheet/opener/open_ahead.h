#pragma once
// Opening files on a second core. The host says which paths the run will open next; a worker
// opens them into workbooks while the current one is copied. When the run then opens a path,
// a workbook opened ahead is taken if the file has not changed since; otherwise the worker opens
// it at once, while the window is kept alive. Failures come out as they would from opening the
// file directly.

#include "platform/file_system.h"
#include "spreadsheet/model/failure.h"
#include "spreadsheet/model/workbook_model.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <deque>
#include <set>
#include <vector>
#include <functional>
#include <string>

namespace spreadsheet {

class FolderNames;

enum class OpenerFailureKind {
    Refused,         // the file is not one that can be opened: missing, not HTML, too large, ...
    NotEnoughMemory, // opening it needs more memory than it may have
    TooSlow,         // opening it took longer than it may
    WorkerFailed,    // the program that opens files died or could not be started
};
// Why a file could not be opened; the text names the reason without the file.
using OpenerFailure = Failure<OpenerFailureKind>;

// What opening one file may take.
struct OpenLimits
{
    std::uint64_t memoryBytes = 0; // the most its worker may hold while it opens the file
    std::int64_t timeMs = 0;       // the longest it may take
};

// How files are opened: how many ahead, by how many worker processes, under which limits.
#ifdef TABULON_SANITIZED
// Builds with sanitizers run several times slower than release builds: their files are given the
// time that takes.
constexpr std::int64_t kBuildSlowdown = 4;
#else
constexpr std::int64_t kBuildSlowdown = 1;
#endif

struct OpenerSettings
{
    int depth = 4;    // files opened ahead, the one the run opens now included
    int workers = 0;  // worker processes; 0: one per core
    QString program;  // the worker program; empty: tabulon-open-worker beside this program
    QStringList workerArguments; // what the worker is started with (the tables chosen, ...)
    // Worker processes started with the threads that drive them rather than for the first file:
    // a run that knows it will open files has them ready while it lists them.
    bool startWorkersAtOnce = false;
    // A file may take this long to open, and this much longer per megabyte...
    std::int64_t baseTimeMs = 10000 * kBuildSlowdown;
    std::int64_t timeMsPerMegabyte = 1000 * kBuildSlowdown;
    // ...and this much memory, and this much more per byte of the file, within its worker's share
    // of what the program may use.
    std::uint64_t baseMemory = std::uint64_t(256) << 20;
    std::uint64_t memoryPerFileByte = 128;
    // The memory the workers share; nothing: what the machine and the control groups leave.
    std::optional<std::uint64_t> sharedMemory;
    // What this program may still take for the workbooks a run gathers; nothing: what the machine
    // and the control groups leave at the time each file arrives.
    std::optional<std::uint64_t> programMemory;
};

// Files are opened in worker processes, never in this one: a file that makes the parser take
// too long or too much memory, or crash, costs only its worker, which is replaced, and the file
// is reported with the reason.
//
// Thread rules: every public member is called from one thread, the host's (the user-interface
// thread); the threads that drive the workers are the object's own. The destructor ends the
// workers at once, files half opened included.
class OpenAhead
{
public:
    explicit OpenAhead(OpenerSettings settings = {});
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;

    // The paths the run will open next, nearest first: the one it opens now, then those after.
    // Work for other paths is dropped.
    void expect(const QStringList &paths);

    // Opens `path` on a worker now, taking a workbook opened ahead when there is one, and
    // calls `whileWaiting` about every 25 ms until it is done, so that a window stays alive
    // during a long open. Throws OpenerFailure.
    std::shared_ptr<WorkbookModel> open(const QString &path, const std::function<void()> &whileWaiting);

    // Returns once nothing is waiting to be opened or being opened.
    void waitUntilIdle();


private:
    using Stamp = std::optional<platform::FileStamp>;
    struct Opened
    {
        std::shared_ptr<WorkbookModel> workbook; // null when opening failed
        Stamp stamp;
        QString failure; // why opening failed
        OpenerFailureKind failureKind = OpenerFailureKind::Refused;
    };
    static Stamp stampOf(const QString &path);
    void work();
    OpenLimits limitsFor(std::uint64_t bytes) const;
    // Throws NotEnoughMemory when this program has no room left to hold `workbook` in the run.
    void checkRoomFor(const WorkbookModel &workbook) const;
    std::uint64_t sharedMemory() const;

    const OpenerSettings m_settings;
    int m_workerCount = 1;
    std::mutex m_mutex;
    // The run waits on m_changed for files opened; the threads that drive the workers wait on
    // m_queued for files to open, and are woken only when one is queued.
    std::condition_variable m_changed;
    std::condition_variable m_queued;
    std::deque<QString> m_pending;
    std::map<QString, Opened> m_done;
    std::set<QString> m_opening; // the paths the workers are opening now
    bool m_stop = false;
    std::atomic<bool> m_stopWorkers{false};
    mutable std::mutex m_memoryMutex;
    const std::unique_ptr<FolderNames> m_folderNames; // where the threads look for companion folders
    mutable QElapsedTimer m_memoryClock;
    mutable std::uint64_t m_sharedMemory = 0;
    std::vector<std::thread> m_workers;
};

} // namespace spreadsheet
