/*
 * Copies libgumbo's parsed tree into nodes, texts and attributes allocated in a ParseArena, so
 * none of it points back into libgumbo's output. copyGumboTree walks the tree depth first with its
 * own stack of frames. copyNode makes each node, copies its tag and attributes or its text, and
 * reserves a children array. The walk then fills that array slot by slot, in libgumbo's order.
 */
#include "spreadsheet/html/gumbo_tree.h"

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/parse_arena.h"

#include <gumbo.h>

#include <cstring>
#include <vector>

namespace spreadsheet::html {

namespace {

// Any type not listed here, comments included, falls out of the switch and is read as a Comment.
NodeKind kindOf(GumboNodeType type)
{
    switch (type) {
    case GUMBO_NODE_DOCUMENT:
        return NodeKind::Document;
    case GUMBO_NODE_ELEMENT:
        return NodeKind::Element;
    case GUMBO_NODE_TEMPLATE:
        return NodeKind::Template;
    case GUMBO_NODE_TEXT:
        return NodeKind::Text;
    case GUMBO_NODE_WHITESPACE:
        return NodeKind::Whitespace;
    case GUMBO_NODE_CDATA:
        return NodeKind::CData;
    case GUMBO_NODE_COMMENT:
        break;
    }
    return NodeKind::Comment;
}

const GumboVector &gumboChildren(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

Node *copyNode(const GumboNode *from, const Node *parent, ParseArena &arena)
{
    auto *node = new (arena.allocate(sizeof(Node))) Node(kindOf(from->type));
    node->parent = parent;
    switch (node->kind) {
    case NodeKind::Document:
        break;
    case NodeKind::Element:
    case NodeKind::Template: {
        node->tagNumber = std::uint16_t(from->v.element.tag);
        const GumboVector &attributes = from->v.element.attributes;
        if (attributes.length > 0) {
            // One slot more than the attributes: the closing {nullptr, nullptr} pair marks the
            // end, so readers walk the list without a count.
            auto *copied = static_cast<Attribute *>(arena.allocate(sizeof(Attribute) * (attributes.length + 1)));
            for (unsigned i = 0; i < attributes.length; ++i) {
                const auto *a = static_cast<const GumboAttribute *>(attributes.data[i]);
                copied[i] = {arena.copyText(a->name), arena.copyText(a->value)};
            }
            copied[attributes.length] = {nullptr, nullptr};
            node->attributes = copied;
        }
        break;
    }
    default:
        // For text-like nodes, count is the copied text's length in bytes, not a child count.
        node->text = arena.copyText(from->v.text.text);
        node->count = std::uint32_t(std::strlen(node->text));
        return node;
    }
    const GumboVector &children = gumboChildren(from);
    node->count = children.length;
    // The slots stay unset until copyGumboTree fills them. At least one slot is asked for, so a
    // childless element never requests zero bytes.
    node->children = static_cast<const Node *const *>(arena.allocate(sizeof(Node *) * std::max(1u, children.length)));
    return node;
}

} // namespace

const Node *copyGumboTree(const GumboNode *document, ParseArena &arena)
{
    // Depth first without recursion: pages nest deep.
    struct Frame
    {
        const GumboNode *from;
        Node *to;
        unsigned next;
    };
    Node *root = copyNode(document, nullptr, arena);
    std::vector<Frame> stack{{document, root, 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const GumboVector &children = gumboChildren(frame.from);
        if (frame.next >= children.length) {
            stack.pop_back();
            continue;
        }
        const auto *from = static_cast<const GumboNode *>(children.data[frame.next]);
        Node *to = copyNode(from, frame.to, arena);
        // `frame` refers into `stack` and must not be used after the push below, which may move
        // the vector's storage.
        const_cast<const Node **>(frame.to->children)[frame.next++] = to;
        if (to->kind == NodeKind::Document || isElement(to))
            stack.push_back({from, to, 0});
    }
    return root;
}

} // namespace spreadsheet::html
