/*
 * Sets SIGPIPE to be ignored and tells whether standard error is a terminal.
 */
#include "platform/console.h"

#include <unistd.h>

#include <csignal>

namespace platform {

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

} // namespace platform
