#pragma once
// One worker process that opens files, as seen from the process that uses the workbooks. Each
// file is opened under a memory ceiling and a time limit; a worker that passes either is killed,
// one that dies is noticed, and the next file gets a new worker.
//
// Thread rules: one thread at a time uses an OpenWorker (OpenAhead gives each of its threads
// one). The destructor kills the worker process.

#include "platform/child_process.h"
#include "spreadsheet/opener/open_ahead.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace spreadsheet {

class OpenWorker
{
public:
    explicit OpenWorker(QString program, QStringList arguments = {})
        : m_program(std::move(program)), m_arguments(std::move(arguments))
    {
    }

    // Opens `path` in the worker within `limits`. Returns early, with nothing, once `stop` is set
    // (the worker is then killed). Throws OpenerFailure.
    std::shared_ptr<WorkbookModel> open(const QString &path, const OpenLimits &limits, const std::atomic<bool> &stop);

    // Starts the worker process ahead of the first file. A worker that cannot be started is left
    // for open() to try again and report.
    void start();

private:
    [[noreturn]] void fail(OpenerFailureKind kind, const QString &reason);
    void launch(); // throws platform::Failure
    // Sends the request for `path`, starting a worker first when there is none; a worker still
    // starting up is sent it once it says it has started. Throws OpenerFailure.
    void send(const QString &path);

    QString m_program;
    QStringList m_arguments;
    std::unique_ptr<platform::ChildProcess> m_process;
    bool m_started = false; // whether the worker has said it started up
};

} // namespace spreadsheet
