#pragma once
// One page read into our tree (html_tree.h). The tree, its texts and attributes live in the
// document's arena and go with the document.

#include "spreadsheet/html/parse_arena.h"

#include <QByteArray>

namespace spreadsheet::html {

struct Node;

class HtmlDocument
{
public:
    enum class Parser { Ours, Libgumbo };

    // Reads `utf8`: our own parser where it reads the page exactly as libgumbo would, libgumbo
    // for the rest. The root is null when the parser failed.
    explicit HtmlDocument(const QByteArray &utf8);
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    const Node *root() const { return m_root; }
    Parser builtBy() const { return m_builtBy; }
    // The memory the tree holds, free room in the arena's blocks included.
    std::size_t bytesHeld() const { return m_arena.bytesHeld(); }

    // The page as libgumbo reads it, whatever our own parser could do; for comparing the two.
    static const Node *parseWithLibgumbo(const QByteArray &utf8, ParseArena &arena);

private:
    ParseArena m_arena;
    const Node *m_root = nullptr;
    Parser m_builtBy = Parser::Libgumbo;
};

} // namespace spreadsheet::html
