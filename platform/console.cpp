#include "platform/console.h"

#include <unistd.h>

namespace platform {

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

} // namespace platform
