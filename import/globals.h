#pragma once
// Small text routines of the import run.

#include <QString>

namespace import {

// The part of `path` after its last separator; the whole path when it has none; empty when the
// path ends with one.
QString fileNameFromPath(const QString &path);

// The number at the start of `text` (digits, then an optional period and digits), as a version
// text begins with its major number; 0 when the text does not start with a number.
double leadingNumber(const QString &text);

} // namespace import
