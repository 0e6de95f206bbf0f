#include "platform/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

QByteArray readStandardInput(qsizetype max)
{
    QByteArray bytes(max, Qt::Uninitialized);
    ssize_t n = 0;
    do {
        n = ::read(STDIN_FILENO, bytes.data(), size_t(max));
    } while (n < 0 && errno == EINTR);
    bytes.truncate(n > 0 ? n : 0);
    return bytes;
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
