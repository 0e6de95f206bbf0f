#pragma once
// The tree our own page parser (common_page_parser.h) is building: the stack of open elements,
// the list of active formatting elements and the text not yet made a node, over nodes in the
// page's arena.
//
// Children are only ever added to the current node (the parser gives up where the standard adds
// them elsewhere), so the children of all open elements wait in one list, each element's after
// its parent's, and become one array of the right size when the element is closed. The head may
// be opened again after it was closed (a <style> between </head> and <body>); its children are
// then taken back onto the list.

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/page_tokenizer.h"

#include <string>
#include <vector>

namespace spreadsheet {
class ParseArena;
}

namespace spreadsheet::html {

class TreeUnderConstruction
{
public:
    explicit TreeUnderConstruction(ParseArena &arena);

    // The open elements, the first the root <html>.
    bool empty() const { return m_open.empty(); }
    std::size_t depth() const { return m_open.size(); }
    const Node *current() const { return m_open.empty() ? nullptr : m_open.back().node; }
    GumboTag currentTag() const { return m_open.empty() ? GUMBO_TAG_LAST : m_open.back().node->tag(); }
    const Node *openAt(std::size_t i) const { return m_open[i].node; }

    // A new element at the current node (or the document), made the current node.
    Node *insert(GumboTag tag, const std::vector<TagAttribute> &attributes);
    // An element of the same tag and attributes as `like`, for the formatting list.
    Node *insertCopy(const Node *like);
    // Opens `element` again (a head already closed) with its children as they were.
    void reopen(Node *element);
    void pop();
    void popUntil(GumboTag tag); // pops up to and including the nearest `tag`
    void appendText(std::string_view text);
    void appendComment(std::string_view text);
    void appendCommentToDocument(std::string_view text);
    bool textWaiting() const { return !m_text.empty(); }

    // The list of active formatting elements; null entries are markers.
    std::vector<const Node *> formatting;
    bool isOpen(const Node *element) const;
    void reconstructFormatting();
    void clearFormattingToMarker();

    // Closes every element and returns the document.
    const Node *finish();

private:
    struct Open
    {
        Node *node;
        std::size_t childrenFrom; // where its children start in m_children
    };

    void flushText();
    void add(const Node *node);
    Node *newNode(NodeKind kind, const Node *parent);
    Node *newText(NodeKind kind, std::string_view text, const Node *parent); // text, white space, comment

    ParseArena &m_arena;
    Node *m_document;
    std::vector<Open> m_open;
    std::vector<const Node *> m_children; // the children of open elements
    std::vector<const Node *> m_documentChildren;
    std::string m_text;
    bool m_textAllSpace = true;
};

} // namespace spreadsheet::html
