#pragma once
// Facts about the console the command line runs in.

namespace platform {

// Whether standard error is a terminal (so a progress bar may redraw itself in place).
bool standardErrorIsTerminal();

} // namespace platform
