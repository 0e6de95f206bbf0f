#pragma once
// Facts about the console the command line runs in.

namespace platform {

// Writing to a closed pipe fails with an error instead of ending the program.
void ignoreBrokenPipes();

// Whether standard error is a terminal (so a progress bar may redraw itself in place).
bool standardErrorIsTerminal();

} // namespace platform
