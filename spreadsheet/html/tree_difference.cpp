/*
 * Walks two page trees in step, depth first, and reports the first mismatch as a slash-separated
 * path of node descriptions plus what differs, or an empty string when none is found. Elements are
 * matched by tag and by attribute pairs in order, other nodes by text bytes and count, and each
 * child's parent pointer in our tree is checked before recursing into it.
 */
#include "spreadsheet/html/tree_difference.h"

#include "spreadsheet/html/html_tree.h"

#include <algorithm>
#include <cstring>

namespace spreadsheet::html {

namespace {

std::string describe(const Node *node)
{
    if (isElement(node))
        return std::string("<") + gumbo_normalized_tagname(node->tag()) + ">";
    if (node->kind == NodeKind::Document)
        return "document";
    return "text \"" + std::string(node->text).substr(0, 40) + "\"";
}

std::string difference(const Node *ours, const Node *theirs, const std::string &path)
{
    const std::string here = path + "/" + describe(theirs);
    if (ours->kind != theirs->kind)
        return here + ": ours is " + describe(ours) + " of another kind";
    if (isElement(theirs)) {
        if (ours->tag() != theirs->tag())
            return here + ": ours is " + describe(ours);
        const Attribute *a = ours->attributes;
        const Attribute *b = theirs->attributes;
        // Attribute arrays end at an entry with a null name; the loop stops at whichever array
        // ends first, and after it exactly one side still holding an attribute means the counts
        // differ.
        for (; a && a->name && b && b->name; ++a, ++b) {
            if (std::strcmp(a->name, b->name) != 0 || std::strcmp(a->value, b->value) != 0)
                return here + ": attribute " + b->name + "=\"" + b->value + "\", ours " + a->name + "=\"" + a->value + "\"";
        }
        if ((a && a->name) != (b && b->name))
            return here + ": the attributes differ in number";
    } else if (theirs->kind != NodeKind::Document) {
        if (std::strcmp(ours->text, theirs->text) != 0 || ours->count != theirs->count)
            return here + ": ours is " + describe(ours);
        return {};
    }
    const Children mine = childrenOf(ours);
    const Children others = childrenOf(theirs);
    // Common children are compared before the counts, so a mismatch inside one is reported ahead
    // of a missing child.
    for (unsigned i = 0; i < std::min(mine.length, others.length); ++i) {
        if (mine.data[i]->parent != ours)
            return here + ": a child's parent is wrong";
        std::string d = difference(mine.data[i], others.data[i], here);
        if (!d.empty())
            return d;
    }
    if (mine.length != others.length)
        return here + ": " + std::to_string(mine.length) + " children, libgumbo's " + std::to_string(others.length);
    return {};
}

} // namespace

std::string treeDifference(const Node *ours, const Node *theirs) { return difference(ours, theirs, ""); }

} // namespace spreadsheet::html
