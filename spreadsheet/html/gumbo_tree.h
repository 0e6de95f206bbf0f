#pragma once
// libgumbo's tree copied into ours (html_tree.h), for the pages our own parser leaves to libgumbo.
// The copy takes every node, text and attribute into `arena`, so libgumbo's output can go at once.

struct GumboInternalNode;

namespace spreadsheet {
class ParseArena;
}

namespace spreadsheet::html {

struct Node;

// The document `document` as our tree, held by `arena`.
const Node *copyGumboTree(const GumboInternalNode *document, ParseArena &arena);

} // namespace spreadsheet::html
