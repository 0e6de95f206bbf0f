#pragma once
// The tree a page is read into, and small helpers over it: children, attributes, and a walk in
// document order that needs no recursion, since documents may nest elements very deep.
//
// Why a tree of our own: libgumbo's node is 128 bytes and carries source positions and source
// text that nothing here reads, and its children lists grow by doubling. A node here is 32 bytes,
// its children one array of the right size, and every node, text and attribute of one page lives
// in one arena (parse_arena.h) that goes at once. Tags keep libgumbo's numbering (GumboTag), so
// the tag tables of the style sheets and the nesting guard serve both parsers.

#include <QString>
#include <QVarLengthArray>

#include <gumbo.h>

#include <cstdint>
#include <cstring>

namespace spreadsheet::html {

enum class NodeKind : std::uint8_t {
    Document,
    Element,
    Template, // an element whose children are a template's contents
    Text,
    Whitespace, // text of white space only
    CData,
    Comment,
};

struct Attribute
{
    const char *name; // lower case, NUL-terminated
    const char *value; // decoded, NUL-terminated
};

struct Node
{
    explicit Node(NodeKind k) : kind(k), children(nullptr) {}

    NodeKind kind;
    std::uint8_t reserved = 0;
    std::uint16_t tagNumber = GUMBO_TAG_UNKNOWN; // a GumboTag, for elements
    std::uint32_t count = 0; // children of a document or element; bytes of a text
    const Node *parent = nullptr;
    union {
        const Node *const *children; // document and element
        const char *text; // text, white space, CDATA, comment: NUL-terminated UTF-8
    };
    // An element's attributes in the page's order, ended by one whose name is null; null when
    // the element has none.
    const Attribute *attributes = nullptr;

    GumboTag tag() const { return GumboTag(tagNumber); }
};
static_assert(sizeof(Node) == 32, "a node is kept small: a large page holds millions of them");

struct Children
{
    const Node *const *data;
    unsigned length;
    const Node *const *begin() const { return data; }
    const Node *const *end() const { return data + length; }
};

inline bool isElement(const Node *node) { return node->kind == NodeKind::Element || node->kind == NodeKind::Template; }

inline bool isElement(const Node *node, GumboTag tag) { return isElement(node) && node->tag() == tag; }

inline bool isText(const Node *node)
{
    return node->kind == NodeKind::Text || node->kind == NodeKind::Whitespace || node->kind == NodeKind::CData;
}

inline Children childrenOf(const Node *node)
{
    if (node->kind == NodeKind::Document || isElement(node))
        return {node->children, node->count};
    return {nullptr, 0};
}

inline const Node *child(const Node *node, unsigned i) { return node->children[i]; }

// The attribute's value as it is kept, or null when the element has no such attribute.
inline const char *attributeValue(const Node *element, const char *name)
{
    if (const Attribute *a = element->attributes) {
        for (; a->name; ++a) {
            if (std::strcmp(a->name, name) == 0)
                return a->value;
        }
    }
    return nullptr;
}

// The attribute's value, or a null text when the element has no such attribute.
inline QString attribute(const Node *element, const char *name)
{
    const char *value = attributeValue(element, name);
    return value ? QString::fromUtf8(value) : QString();
}

inline bool hasAttribute(const Node *element, const char *name) { return attributeValue(element, name) != nullptr; }

// Walks below `root` in document order. `enter(element)` returns false to skip the element's
// children (and its `leave`); `text(node)` sees text; `leave(element)` runs after the children.
template <typename Enter, typename Text, typename Leave>
void walk(const Node *root, Enter enter, Text text, Leave leave)
{
    struct Frame
    {
        const Node *node;
        unsigned next;
    };
    // Most walks are short (one table cell): their stack stays off the heap.
    QVarLengthArray<Frame, 32> stack;
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const Children children = childrenOf(frame.node);
        if (frame.next >= children.length) {
            const Node *done = frame.node;
            stack.pop_back();
            if (done != root)
                leave(done);
            continue;
        }
        const Node *node = children.data[frame.next++];
        if (isElement(node)) {
            if (enter(node))
                stack.push_back({node, 0});
        } else if (isText(node)) {
            text(node);
        }
    }
}

// Whether an element with `tag` stands anywhere below `root`; the walk stops at the first.
inline bool holdsElement(const Node *root, GumboTag tag)
{
    bool found = false;
    walk(
        root,
        [&](const Node *element) {
            found = found || element->tag() == tag;
            return !found;
        },
        [](const Node *) {}, [](const Node *) {});
    return found;
}

} // namespace spreadsheet::html
