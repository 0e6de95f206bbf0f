#pragma once
// A program run as a child process, spoken to through one connection that stands for its
// standard input and output. The child can be watched (how much memory it holds, whether it
// ended and how) and killed at any moment; a child that dies never takes this process along.
//
// Thread rules: one thread at a time uses a ChildProcess. The destructor kills the child and
// reaps it.

#include "platform/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace platform {

class ChildProcess
{
public:
    // Starts `program` with `arguments`. Throws Failure when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const QString &program, const QStringList &arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Sends `bytes` to the child's input. Throws Failure when the child is gone.
    void write(const QByteArray &bytes);

    enum class Read { Data, Nothing, Closed };
    // Appends what the child wrote, waiting at most `timeoutMs` for something: Data when bytes
    // came, Nothing when none came in time, Closed when the child closed its output or ended.
    Read read(QByteArray &into, int timeoutMs);

    // The memory the child holds now (its resident set), in bytes; 0 when it cannot be read.
    std::uint64_t residentBytes() const;

    void kill();
    // How the child ended ("it ended with status 3", "it was stopped by signal 9"), waiting for
    // it to end; call after read() said Closed or after kill().
    QString endReason();

private:
    ChildProcess(int pid, int socket) : m_pid(pid), m_socket(socket) {}

    int m_pid;
    int m_socket;
    bool m_reaped = false;
    QString m_endReason;
};

} // namespace platform
