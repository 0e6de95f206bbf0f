// libFuzzer target: any page our own parser builds must be the tree libgumbo builds, node for node.
#include "spreadsheet/html/common_page_parser.h"
#include "spreadsheet/html/html_document.h"
#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/parse_arena.h"
#include "spreadsheet/html/tree_difference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As the opener hands pages to the parsers: nested no deeper than the guard lets them.
    const QByteArray page = spreadsheet::limitNesting(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    spreadsheet::ParseArena ourArena;
    const spreadsheet::html::Node *ours =
        spreadsheet::html::parseCommonPage(std::string_view(page.constData(), std::size_t(page.size())), ourArena);
    if (!ours)
        return 0;
    spreadsheet::ParseArena theirArena;
    const spreadsheet::html::Node *theirs = spreadsheet::html::HtmlDocument::parseWithLibgumbo(page, theirArena);
    const std::string difference = spreadsheet::html::treeDifference(ours, theirs);
    if (!difference.empty()) {
        std::fprintf(stderr, "our tree differs from libgumbo's: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
