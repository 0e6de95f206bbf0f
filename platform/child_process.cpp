/*
 * Runs a child program with one end of a Unix socket pair as both its standard input and output,
 * and keeps the other end to talk to it. Writes loop until every byte is sent; reads poll with a
 * timeout and append to a growing buffer. The child is reaped once: after that kill() does nothing
 * and endReason() returns the stored text.
 */
#include "platform/child_process.h"

#include "platform/file_names.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

extern char **environ;

namespace platform {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const QString &program, const QStringList &arguments)
{
    // A socket rather than pipes: writing to a child that died fails with an error instead of
    // raising SIGPIPE in this process.
    int sockets[2];
    // Close-on-exec keeps both ends out of the spawned program except where dup2 copies one onto
    // its input and output, since a dup2 copy does not carry that flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw Failure(FailureKind::Runtime, QStringLiteral("no connection to a child process: %1").arg(reason(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    const QByteArray path = nameBytes(program);
    // The byte arrays must outlive argv, which only points into them.
    std::vector<QByteArray> words{path};
    for (const QString &argument : arguments)
        words.push_back(nameBytes(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno.
    const int error = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (error != 0) {
        ::close(sockets[0]);
        throw Failure(FailureKind::Runtime, QStringLiteral("%1 could not be started: %2").arg(program, reason(error)));
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, sockets[0]));
}

ChildProcess::~ChildProcess()
{
    kill();
    endReason();
    ::close(m_socket);
}

void ChildProcess::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::send(m_socket, data, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(FailureKind::Runtime, QStringLiteral("the child process is gone: %1").arg(reason(errno)));
        // send may take only part of the bytes; the rest goes out in the next turn.
        data += n;
        left -= size_t(n);
    }
}

ChildProcess::Read ChildProcess::read(QByteArray &into, int timeoutMs)
{
    pollfd fd{m_socket, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return Read::Nothing;
    if (ready < 0)
        return Read::Closed;
    // Received straight into `into`, which grows by at least 64 KB at a time.
    constexpr qsizetype kChunk = qsizetype(1) << 16;
    const qsizetype had = into.size();
    if (into.capacity() - had < kChunk)
        into.reserve(std::max(had + kChunk, into.capacity() * 2));
    into.resize(had + kChunk);
    const ssize_t n = ::recv(m_socket, into.data() + had, size_t(kChunk), MSG_DONTWAIT);
    // Shrinks back to the bytes actually received, so a failed or empty recv leaves `into` as it
    // was.
    into.resize(had + (n > 0 ? qsizetype(n) : 0));
    if (n > 0)
        return Read::Data;
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return Read::Nothing;
    // recv returning 0 means the child closed its end.
    return Read::Closed;
}

std::uint64_t ChildProcess::residentBytes() const
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", m_pid);
    std::FILE *statm = std::fopen(path, "r");
    if (!statm)
        return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    // The second statm field counts resident pages; 1,000 pages of 4,096 bytes give 4,096,000.
    return read ? std::uint64_t(resident) * std::uint64_t(::sysconf(_SC_PAGESIZE)) : 0;
}

void ChildProcess::kill()
{
    // Once the child is reaped its pid may belong to another process, so no signal is sent.
    if (!m_reaped)
        ::kill(m_pid, SIGKILL);
}

QString ChildProcess::endReason()
{
    if (m_reaped)
        return m_endReason;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    if (WIFSIGNALED(status))
        m_endReason = QStringLiteral("it was stopped by signal %1 (%2)")
                          .arg(WTERMSIG(status))
                          .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    else
        m_endReason = QStringLiteral("it ended with status %1").arg(WEXITSTATUS(status));
    return m_endReason;
}

} // namespace platform
