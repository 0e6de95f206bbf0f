#pragma once
// Where two trees of a page first differ: how the tests and the fuzz target hold our own parser
// to what libgumbo builds.

#include <string>

namespace spreadsheet::html {

struct Node;

// The path to the first node where `ours` differs from `theirs` and how, or an empty text when
// the trees are the same: kinds, tags, attributes in order, texts, children and parents.
std::string treeDifference(const Node *ours, const Node *theirs);

} // namespace spreadsheet::html
