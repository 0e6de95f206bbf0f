#pragma once
// Opening files on a second core. The host says which paths the run will open next; a worker
// opens them into workbooks while the current one is copied. When the run then opens a path,
// a workbook opened ahead is taken if the file has not changed since; otherwise the worker opens
// it at once, while the window is kept alive. Failures come out as they would from opening the
// file directly.

#include "platform/file_system.h"
#include "spreadsheet/model/failure.h"
#include "spreadsheet/model/workbook_model.h"

#include <QString>
#include <QStringList>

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

enum class OpenerFailureKind {
    Refused,         // the file is not one that can be opened: missing, not HTML, too large, ...
    NotEnoughMemory, // opening it ran out of memory
};
// Why a file could not be opened; the text names the reason without the file.
using OpenerFailure = Failure<OpenerFailureKind>;

// Opens the file at `path` as a workbook now, on the calling thread. Throws OpenerFailure.
std::shared_ptr<WorkbookModel> openWorkbookNow(const QString &path);

// Thread rules: every public member is called from one thread, the host's (the user-interface
// thread); the workers are the object's own. The destructor waits for the files being opened
// to finish.
class OpenAhead
{
public:
    // Keeps at most `depth` files opened ahead, the one the run opens now included, with one
    // worker per core (at least one).
    explicit OpenAhead(int depth = 4);
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;

    // The paths the run will open next, nearest first: the one it opens now, then those after.
    // Work for other paths is dropped.
    void expect(const QStringList &paths);

    // Opens `path` on the worker now, taking a workbook opened ahead when there is one, and
    // calls `whileWaiting` about every 25 ms until it is done, so that a window stays alive
    // during a long open. Throws OpenerFailure as openWorkbookNow does.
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

    const int m_depth;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QString> m_pending;
    std::map<QString, Opened> m_done;
    std::set<QString> m_opening; // the paths the workers are opening now
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

} // namespace spreadsheet
