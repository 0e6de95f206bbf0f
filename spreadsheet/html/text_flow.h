#pragma once
// The one walk over a piece of HTML that gathers its text as a browser flows it: blocks and
// <br> end lines, <pre> keeps its white space, table cells met as text are set apart by a space,
// hidden elements are left out, and each run of text carries its look and link. Tables met on
// the way go to a handler, which lays them out or lets their text flow.

#include "spreadsheet/html/style_resolver.h"
#include "spreadsheet/html/text_builder.h"

#include <memory>
#include <type_traits>

namespace spreadsheet::html {
struct Node;
}

namespace spreadsheet {

// Takes a table met by the walk (`table` resolved as `style`), whose text would have the look
// `look`; returns false to let the table's text flow instead. A block the page hides that holds
// a table (`style.keptHidden`) comes here too: a handler that returns false for it lets its
// content flow as if it were not hidden. It refers to the caller's callable
// (a lambda, mostly) without copying it: a walk runs for every table cell, and a copy would be
// made on the heap each time.
class TableHandler
{
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TableHandler>)
    TableHandler(F &&handler) // NOLINT: taken where a lambda is passed
        : m_handler(const_cast<void *>(static_cast<const void *>(std::addressof(handler)))),
          m_call([](void *h, const html::Node *table, const ElementStyle &style, const RunStyle &look) {
              return bool((*static_cast<std::remove_reference_t<F> *>(h))(table, style, look));
          })
    {
    }

    bool operator()(const html::Node *table, const ElementStyle &style, const RunStyle &look) const
    {
        return m_call(m_handler, table, style, look);
    }

private:
    void *m_handler;
    bool (*m_call)(void *, const html::Node *, const ElementStyle &, const RunStyle &);
};

// Whether collapsed content (display:none in an office suite's page) is part of the text: inside
// a table's cells it is, outside tables it stays out as a browser shows it.
enum class Collapsed { Keep, LeaveOut };

// Flows the text below `root` (not `root`'s own look) into `builder`, starting from `base`.
void flowText(const html::Node *root, const StyleResolver &styles, const RunStyle &base, TextBuilder &builder,
              const TableHandler &onTable, Collapsed collapsed);

} // namespace spreadsheet
