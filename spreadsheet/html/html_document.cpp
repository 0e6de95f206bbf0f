#include "spreadsheet/html/html_document.h"

#include "spreadsheet/html/common_page_parser.h"
#include "spreadsheet/html/gumbo_tree.h"

#include <gumbo.h>

namespace spreadsheet::html {

const Node *HtmlDocument::parseWithLibgumbo(const QByteArray &utf8, ParseArena &arena)
{
    // libgumbo's own tree lives in an arena of its own that goes once it is copied.
    ParseArena scratch;
    const GumboOutput *output = scratch.parse(utf8);
    return output ? copyGumboTree(output->document, arena) : nullptr;
}

HtmlDocument::HtmlDocument(const QByteArray &utf8)
{
    m_root = parseCommonPage(std::string_view(utf8.constData(), std::size_t(utf8.size())), m_arena);
    if (m_root) {
        m_builtBy = Parser::Ours;
        return;
    }
    // What our parser built before it gave up goes with a fresh arena.
    m_arena.clear();
    m_root = parseWithLibgumbo(utf8, m_arena);
    m_builtBy = Parser::Libgumbo;
}

} // namespace spreadsheet::html
