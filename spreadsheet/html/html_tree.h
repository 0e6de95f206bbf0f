#pragma once
// Small helpers over the parser's tree: children, attributes, and a walk in document order that
// needs no recursion, since documents may nest elements very deep.

#include <QString>
#include <QVarLengthArray>

#include <gumbo.h>

namespace spreadsheet::html {

inline const GumboVector &childrenOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

inline bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

inline bool isElement(const GumboNode *node, GumboTag tag) { return isElement(node) && node->v.element.tag == tag; }

inline const GumboNode *child(const GumboNode *node, unsigned i)
{
    return static_cast<const GumboNode *>(childrenOf(node).data[i]);
}

// The attribute's value, or a null text when the element has no such attribute.
inline QString attribute(const GumboNode *element, const char *name)
{
    const GumboAttribute *a = gumbo_get_attribute(&element->v.element.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

inline bool hasAttribute(const GumboNode *element, const char *name)
{
    return gumbo_get_attribute(&element->v.element.attributes, name) != nullptr;
}

// Walks below `root` in document order. `enter(element)` returns false to skip the element's
// children (and its `leave`); `text(node)` sees text; `leave(element)` runs after the children.
template <typename Enter, typename Text, typename Leave>
void walk(const GumboNode *root, Enter enter, Text text, Leave leave)
{
    struct Frame
    {
        const GumboNode *node;
        unsigned next;
    };
    // Most walks are short (one table cell): their stack stays off the heap.
    QVarLengthArray<Frame, 32> stack;
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const GumboVector &children = childrenOf(frame.node);
        if (frame.next >= children.length) {
            const GumboNode *done = frame.node;
            stack.pop_back();
            if (done != root)
                leave(done);
            continue;
        }
        const auto *node = static_cast<const GumboNode *>(children.data[frame.next++]);
        if (isElement(node)) {
            if (enter(node))
                stack.push_back({node, 0});
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE
                   || node->type == GUMBO_NODE_CDATA) {
            text(node);
        }
    }
}

// Whether an element with `tag` stands anywhere below `root`; the walk stops at the first.
inline bool holdsElement(const GumboNode *root, GumboTag tag)
{
    bool found = false;
    walk(
        root,
        [&](const GumboNode *element) {
            found = found || element->v.element.tag == tag;
            return !found;
        },
        [](const GumboNode *) {}, [](const GumboNode *) {});
    return found;
}

} // namespace spreadsheet::html
