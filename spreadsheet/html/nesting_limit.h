#pragma once
// A guard in front of the HTML parser. The parser's work grows with the square of how deep
// elements nest, so a document nesting tens of thousands of elements would take minutes; no real
// page nests anywhere near as deep as the limit here. Start tags beyond the limit (and their end
// tags) are dropped before parsing; their text stays.

#include <QByteArray>

namespace spreadsheet {

constexpr int kMaxNestingDepth = 512;

// `utf8` with the start and end tags of elements nested deeper than `maxDepth` removed; the
// same bytes when nothing nests that deep.
QByteArray limitNesting(const QByteArray &utf8, int maxDepth = kMaxNestingDepth);

} // namespace spreadsheet
