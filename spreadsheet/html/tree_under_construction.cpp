/*
 * Builds a parsed page's tree in the arena as the parser opens and closes elements. Each open
 * element records where its children start in one shared pending list, and pop turns that tail
 * into the element's own arena array, so the list holds the open elements' children in stack
 * order. Text gathers in a buffer and becomes one Text or Whitespace node only when a node is
 * inserted or an element closes, which is why those calls flush first. Children added with nothing
 * open go to the document's own list, which finish turns into the document's array.
 */
#include "spreadsheet/html/tree_under_construction.h"

#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/parse_arena.h"

#include <algorithm>
#include <cstring>

namespace spreadsheet::html {

TreeUnderConstruction::TreeUnderConstruction(ParseArena &arena) : m_arena(arena)
{
    m_document = newNode(NodeKind::Document, nullptr);
}

Node *TreeUnderConstruction::newNode(NodeKind kind, const Node *parent)
{
    auto *node = new (m_arena.allocate(sizeof(Node))) Node(kind);
    node->parent = parent;
    return node;
}

Node *TreeUnderConstruction::newText(NodeKind kind, std::string_view text, const Node *parent)
{
    Node *node = newNode(kind, parent);
    node->text = m_arena.copyText(text);
    node->count = std::uint32_t(text.size());
    return node;
}

void TreeUnderConstruction::add(const Node *node)
{
    if (m_open.empty())
        m_documentChildren.push_back(node);
    else
        m_children.push_back(node);
}

void TreeUnderConstruction::flushText()
{
    if (m_text.empty())
        return;
    if (!m_open.empty()) // a document holds no text: the standard drops it
        m_children.push_back(newText(m_textAllSpace ? NodeKind::Whitespace : NodeKind::Text, m_text, m_open.back().node));
    m_text.clear();
    m_textAllSpace = true;
}

void TreeUnderConstruction::appendText(std::string_view text)
{
    // Once a non-space piece arrives the flag stays false until the next flush, so "\n " followed
    // by "a" together make one Text node.
    if (m_textAllSpace)
        m_textAllSpace = std::all_of(text.begin(), text.end(), isHtmlSpace);
    m_text += text;
}

Node *TreeUnderConstruction::insert(GumboTag tag, const std::vector<TagAttribute> &attributes)
{
    flushText();
    Node *node = newNode(NodeKind::Element, m_open.empty() ? m_document : m_open.back().node);
    node->tagNumber = std::uint16_t(tag);
    if (!attributes.empty()) {
        // One extra slot holds a null name and value that ends the array, which is how readers
        // find its end.
        auto *copied = static_cast<Attribute *>(m_arena.allocate(sizeof(Attribute) * (attributes.size() + 1)));
        for (std::size_t i = 0; i < attributes.size(); ++i)
            copied[i] = {m_arena.copyText(attributes[i].name), m_arena.copyText(attributes[i].value)};
        copied[attributes.size()] = {nullptr, nullptr};
        node->attributes = copied;
    }
    add(node);
    m_open.push_back({node, m_children.size()});
    return node;
}

Node *TreeUnderConstruction::insertCopy(const Node *like)
{
    flushText();
    Node *node = newNode(NodeKind::Element, m_open.back().node);
    node->tagNumber = like->tagNumber;
    node->attributes = like->attributes; // kept as they are: nothing changes them
    add(node);
    m_open.push_back({node, m_children.size()});
    return node;
}

void TreeUnderConstruction::reopen(Node *element)
{
    flushText();
    m_open.push_back({element, m_children.size()});
    // The old children go back on the shared list, so the next pop builds a fresh array holding
    // them and whatever is added after.
    m_children.insert(m_children.end(), element->children, element->children + element->count);
}

void TreeUnderConstruction::pop()
{
    flushText();
    const Open top = m_open.back();
    m_open.pop_back();
    const std::size_t count = m_children.size() - top.childrenFrom;
    // At least one slot is asked for even when there are no children, so the arena never gets a
    // zero-byte request.
    auto *children = static_cast<const Node **>(m_arena.allocate(sizeof(Node *) * std::max<std::size_t>(count, 1)));
    std::copy(m_children.begin() + std::ptrdiff_t(top.childrenFrom), m_children.end(), children);
    m_children.resize(top.childrenFrom);
    top.node->children = children;
    top.node->count = std::uint32_t(count);
}

void TreeUnderConstruction::popUntil(GumboTag tag)
{
    while (!m_open.empty()) {
        // The tag is read before pop removes the element; if the tag is never found, every open
        // element is popped.
        const bool found = currentTag() == tag;
        pop();
        if (found)
            return;
    }
}

void TreeUnderConstruction::appendComment(std::string_view text)
{
    flushText();
    add(newText(NodeKind::Comment, text, m_open.empty() ? m_document : m_open.back().node));
}

void TreeUnderConstruction::appendCommentToDocument(std::string_view text)
{
    flushText();
    m_documentChildren.push_back(newText(NodeKind::Comment, text, m_document));
}

bool TreeUnderConstruction::isOpen(const Node *element) const
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (it->node == element)
            return true;
    }
    return false;
}

void TreeUnderConstruction::reconstructFormatting()
{
    if (formatting.empty() || !formatting.back() || isOpen(formatting.back()))
        return;
    // Back to the entry after the last marker or open element, then each entry from there is
    // opened again as a new element in its place.
    std::size_t i = formatting.size() - 1;
    // Example: entries [marker, b, i, u] with b open and i, u not: i stops at 2, so i and u are
    // reopened as copies and b is left alone.
    while (i > 0 && formatting[i - 1] && !isOpen(formatting[i - 1]))
        --i;
    if (textWaiting())
        throw GiveUp{10000 + __LINE__}; // libgumbo would put the waiting text inside the new elements
    for (; i < formatting.size(); ++i)
        formatting[i] = insertCopy(formatting[i]);
}

void TreeUnderConstruction::clearFormattingToMarker()
{
    while (!formatting.empty()) {
        const Node *entry = formatting.back();
        formatting.pop_back();
        // The marker is removed as well and ends the clearing; with no marker the whole list is
        // emptied.
        if (!entry)
            return;
    }
}

const Node *TreeUnderConstruction::finish()
{
    flushText();
    while (!m_open.empty())
        pop();
    auto *children = static_cast<const Node **>(
        m_arena.allocate(sizeof(Node *) * std::max<std::size_t>(m_documentChildren.size(), 1)));
    std::copy(m_documentChildren.begin(), m_documentChildren.end(), children);
    m_document->children = children;
    m_document->count = std::uint32_t(m_documentChildren.size());
    return m_document;
}

} // namespace spreadsheet::html
