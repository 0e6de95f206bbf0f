#pragma once
// Opening the next files of a run on a second core while the current one is copied. The host
// says which paths the run will open next; a worker opens them into workbooks. When the run then
// opens a path, a workbook opened ahead is taken if the file has not changed since; otherwise the
// path is opened as usual. Opened-ahead failures are not kept: the run opens such a file itself
// and meets the failure there, so reports do not change.

#include "spreadsheet/workbook_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <deque>

namespace spreadsheet {

class OpenAhead
{
public:
    // Keeps at most `depth` files opened ahead.
    explicit OpenAhead(int depth = 2);
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;

    // The paths the run will open next, nearest first. Work for other paths is dropped.
    void expect(const QStringList &paths);

    // The workbook opened ahead for `path`, when there is one and the file is unchanged; waits
    // when that very file is being opened right now. Nothing otherwise.
    std::shared_ptr<WorkbookModel> take(const QString &path);

    // Returns once nothing is waiting to be opened or being opened.
    void waitUntilIdle();

    int depth() const { return m_depth; }

private:
    struct Stamp
    {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &o) const { return size == o.size && modified == o.modified; }
    };
    struct Opened
    {
        std::shared_ptr<WorkbookModel> workbook; // null when opening failed
        Stamp stamp;
    };
    static Stamp stampOf(const QString &path);
    void work();

    const int m_depth;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QString> m_pending;
    std::map<QString, Opened> m_done;
    QString m_opening; // the path the worker is opening now
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace spreadsheet
