#pragma once
// The raw standard input and output of a helper program that speaks bytes with its parent.

#include <QByteArray>

namespace platform {

// What one read of standard input gives, at most `max` bytes, waiting until something comes;
// empty at the end of the input or on an error.
QByteArray readStandardInput(qsizetype max);

// Writes all of `bytes` to standard output; false when that failed (the reader is gone).
bool writeStandardOutput(const QByteArray &bytes);

// Asks the system to end this process when its parent ends.
void endWithParent();

} // namespace platform
