#pragma once
// Our own HTML parser for the pages reports are made of, in front of libgumbo.
//
// Why a parser of our own: libgumbo reads a page one character at a time, keeping each one's
// position, and was about three quarters of the time a worker takes to open a report; Debian
// offers no faster HTML5 parser. This one reads runs of text at once and builds our tree
// (html_tree.h) straight away. It follows HTML's tree construction for what report pages hold:
// the head and its style sheets, blocks, lists and headings, tables with their implied sections,
// rows and cells, captions, formatting closed in order, comments, and the raw text of style,
// script, title, textarea and the like. Where libgumbo departs from the standard, it builds what
// libgumbo builds.
//
// For everything else it gives up and returns null, and the caller has libgumbo read the page:
// text a table would move out of itself, misnested formatting, forms, selects, templates, frames,
// SVG and MathML, tags ignored as out of place, references without their ';', bytes libgumbo
// replaces or reports. So a page reads the same whichever parser read it; the tests compare both
// trees node for node.

#include <string_view>

namespace spreadsheet {
class ParseArena;
}

namespace spreadsheet::html {

struct Node;

// The document `page` (UTF-8) as our tree, held by `arena`; null when the page holds what this
// parser leaves to libgumbo (the arena may then hold pieces of a tree that was given up).
// `gaveUpAt`, when given, is told the source line that gave up (0 for bytes libgumbo replaces).
const Node *parseCommonPage(std::string_view page, ParseArena &arena, int *gaveUpAt = nullptr);

} // namespace spreadsheet::html
