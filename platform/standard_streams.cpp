#include "platform/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

QByteArray readStandardInput(qsizetype max)
{
    // One buffer for every read: requests are small and come one at a time.
    static QByteArray buffer;
    if (buffer.size() < max)
        buffer.resize(max);
    ssize_t n = 0;
    do {
        n = ::read(STDIN_FILENO, buffer.data(), size_t(max));
    } while (n < 0 && errno == EINTR);
    return n > 0 ? QByteArray(buffer.constData(), qsizetype(n)) : QByteArray();
}

bool writeStandardOutput(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= size_t(n);
    }
    return true;
}

void endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        ::_exit(0); // the parent ended before the request took effect
}

} // namespace platform
