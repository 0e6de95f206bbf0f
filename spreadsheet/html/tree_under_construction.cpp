#include "spreadsheet/html/tree_under_construction.h"

#include "spreadsheet/html/parse_arena.h"

#include <algorithm>
#include <cstring>

namespace spreadsheet::html {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r'; }

} // namespace

TreeUnderConstruction::TreeUnderConstruction(ParseArena &arena) : m_arena(arena)
{
    m_document = new (m_arena.allocate(sizeof(Node))) Node(NodeKind::Document);
}

const char *TreeUnderConstruction::copy(std::string_view text)
{
    auto *copied = static_cast<char *>(m_arena.allocate(text.size() + 1));
    std::memcpy(copied, text.data(), text.size());
    copied[text.size()] = '\0';
    return copied;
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
    if (!m_open.empty()) { // a document holds no text: the standard drops it
        auto *node = new (m_arena.allocate(sizeof(Node))) Node(m_textAllSpace ? NodeKind::Whitespace : NodeKind::Text);
        node->parent = m_open.back().node;
        node->text = copy(m_text);
        node->count = std::uint32_t(m_text.size());
        m_children.push_back(node);
    }
    m_text.clear();
    m_textAllSpace = true;
}

void TreeUnderConstruction::appendText(std::string_view text)
{
    if (m_textAllSpace)
        m_textAllSpace = std::all_of(text.begin(), text.end(), isSpace);
    m_text += text;
}

Node *TreeUnderConstruction::insert(GumboTag tag, const std::vector<TagAttribute> &attributes)
{
    flushText();
    auto *node = new (m_arena.allocate(sizeof(Node))) Node(NodeKind::Element);
    node->tagNumber = std::uint16_t(tag);
    node->parent = m_open.empty() ? m_document : m_open.back().node;
    if (!attributes.empty()) {
        auto *copied = static_cast<Attribute *>(m_arena.allocate(sizeof(Attribute) * (attributes.size() + 1)));
        for (std::size_t i = 0; i < attributes.size(); ++i)
            copied[i] = {copy(attributes[i].name), copy(attributes[i].value)};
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
    auto *node = new (m_arena.allocate(sizeof(Node))) Node(NodeKind::Element);
    node->tagNumber = like->tagNumber;
    node->attributes = like->attributes; // kept as they are: nothing changes them
    node->parent = m_open.back().node;
    add(node);
    m_open.push_back({node, m_children.size()});
    return node;
}

void TreeUnderConstruction::reopen(Node *element)
{
    flushText();
    m_open.push_back({element, m_children.size()});
    m_children.insert(m_children.end(), element->children, element->children + element->count);
}

void TreeUnderConstruction::pop()
{
    flushText();
    const Open top = m_open.back();
    m_open.pop_back();
    const std::size_t count = m_children.size() - top.childrenFrom;
    auto *children = static_cast<const Node **>(m_arena.allocate(sizeof(Node *) * std::max<std::size_t>(count, 1)));
    std::copy(m_children.begin() + std::ptrdiff_t(top.childrenFrom), m_children.end(), children);
    m_children.resize(top.childrenFrom);
    top.node->children = children;
    top.node->count = std::uint32_t(count);
}

void TreeUnderConstruction::popUntil(GumboTag tag)
{
    while (!m_open.empty()) {
        const bool found = currentTag() == tag;
        pop();
        if (found)
            return;
    }
}

void TreeUnderConstruction::appendComment(std::string_view text)
{
    flushText();
    auto *node = new (m_arena.allocate(sizeof(Node))) Node(NodeKind::Comment);
    node->parent = m_open.empty() ? m_document : m_open.back().node;
    node->text = copy(text);
    node->count = std::uint32_t(text.size());
    add(node);
}

void TreeUnderConstruction::appendCommentToDocument(std::string_view text)
{
    flushText();
    auto *node = new (m_arena.allocate(sizeof(Node))) Node(NodeKind::Comment);
    node->parent = m_document;
    node->text = copy(text);
    node->count = std::uint32_t(text.size());
    m_documentChildren.push_back(node);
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
