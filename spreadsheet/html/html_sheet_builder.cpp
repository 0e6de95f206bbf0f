#include "spreadsheet/html/html_sheet_builder.h"

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/layout.h"
#include "spreadsheet/html/style_resolver.h"
#include "spreadsheet/html/table_grid.h"
#include "spreadsheet/html/text_flow.h"

#include <deque>
#include <utility>

namespace spreadsheet {

namespace {

// Tables inside tables are laid out inside their cell down to this depth; deeper ones give
// their text to the cell that holds them.
constexpr int kMaxNestedTables = 16;

TextItem itemOf(const TextBuilder::Line &line) { return {line.text, line.style.common(), line.link}; }

class Builder
{
public:
    Builder(SheetModel &sheet, const html::Node *root, const QString &linkedSheets, const TableChoice &choice)
        : m_layout(sheet), m_styles(StyleResolver::forDocument(root, linkedSheets)), m_tablesOnly(choice.tablesOnly)
    {
        if (choice.choosesTables())
            m_chosen.emplace(root, choice);
    }

    // Text outside tables flows into rows; each table met is laid out below what came before.
    void build(const html::Node *root)
    {
        TextBuilder flow;
        TextBuilder *current = &flow; // where the walk's text goes now
        const auto flushFlow = [&] {
            if (current->isEmpty())
                return;
            for (const TextBuilder::Line &line : current->takeLines()) {
                if (!m_tablesOnly)
                    m_layout.addTextRow(itemOf(line));
            }
        };
        const TableHandler *self = nullptr; // the handler, for the blocks it flows through again
        const auto handle = [&](const html::Node *table, const ElementStyle &style, const RunStyle &) {
            flushFlow();
            if (table->tag() == GUMBO_TAG_TABLE) {
                placeChosen(table, style);
                return true;
            }
            // A hidden block holding a table: all it holds goes on, in rows hidden afterwards.
            const std::int32_t first = m_layout.nextRow();
            TextBuilder inside;
            TextBuilder *const outer = std::exchange(current, &inside);
            flowText(table, m_styles, RunStyle(), inside, *self, Collapsed::LeaveOut);
            flushFlow();
            current = outer;
            m_layout.hideRowsFrom(first);
            return true;
        };
        const TableHandler onTable(handle);
        self = &onTable;
        flowText(root, m_styles, RunStyle(), flow, onTable, Collapsed::LeaveOut);
        flushFlow();
    }

    bool isOfficePage() const { return m_styles.isOfficePage(); }
    const TableTally &tally() const { return m_tally; }

private:
    // A table outside tables starts from the plain look, as browsers draw it. One with text
    // alone in its cells (nearly all of them) goes onto the sheet as it is read.
    void place(const html::Node *table, const ElementStyle &style)
    {
        const TableContext plain = context(RunStyle(), BoxFormat(), 0);
        if (holdsNoTable(table)) {
            FlatTablePlacer placer(m_layout);
            m_layout.endFlatTable(*buildGrid(table, style, plain, &placer));
        } else {
            m_layout.addTable(*buildGrid(table, style, plain));
        }
    }

    // Places `table` as the choice says: whole, only the chosen tables inside it, or not at all.
    void placeChosen(const html::Node *table, const ElementStyle &style)
    {
        const ChosenTables::Fate fate = m_chosen ? m_chosen->fate(table) : ChosenTables::Fate::Place;
        if (fate == ChosenTables::Fate::Place) {
            place(table, style);
        } else if (fate == ChosenTables::Fate::LookInside) {
            TextBuilder leftOut; // the text of a table not chosen is not placed
            flowText(table, m_styles, RunStyle(), leftOut, [&](const html::Node *inner, const ElementStyle &innerStyle, const RunStyle &) {
                if (inner->tag() != GUMBO_TAG_TABLE)
                    return false; // a hidden block: the tables inside it are looked at
                placeChosen(inner, innerStyle);
                return true;
            }, Collapsed::Keep);
        }
    }

    // Everything a grid at nesting `depth` needs; its cells read what they hold through the
    // reader of that depth.
    TableContext context(const RunStyle &look, const BoxFormat &inherited, int depth)
    {
        m_readers.resize(std::max<size_t>(m_readers.size(), size_t(depth) + 1));
        CellReader &reader = m_readers[size_t(depth)];
        if (!reader)
            reader = [this, depth](const html::Node *cell, const RunStyle &cellLook, const BoxFormat &cellBox) {
                return cellItems(cell, cellLook, cellBox, depth);
            };
        return TableContext{m_styles, look, inherited, reader, m_tally};
    }

    // What a cell holds, top to bottom: its text, split where tables inside it stand.
    Items cellItems(const html::Node *cell, const RunStyle &look, const BoxFormat &inherited, int depth)
    {
        Items items;
        TextBuilder text;
        const auto flushText = [&] {
            if (text.isEmpty())
                return;
            const TextBuilder::Line line = text.takeAll();
            if (!line.text.isEmpty())
                items.push_back({itemOf(line), nullptr});
        };
        bool inHiddenBlock = false;
        const TableHandler *self = nullptr;
        const auto handle = [&](const html::Node *table, const ElementStyle &style, const RunStyle &tableLook) {
            if (depth + 1 > kMaxNestedTables)
                return false;
            if (table->tag() != GUMBO_TAG_TABLE) {
                // A hidden block in a cell: its text stays out, as other hidden text in a cell
                // does, and the tables it holds are kept with their rows hidden.
                TextBuilder leftOut;
                const bool outer = inHiddenBlock;
                inHiddenBlock = true;
                flowText(table, m_styles, look, leftOut, *self, Collapsed::Keep);
                inHiddenBlock = outer;
                return true;
            }
            flushText();
            ElementStyle tableStyle = style;
            tableStyle.collapsed = tableStyle.collapsed || inHiddenBlock;
            items.push_back({std::nullopt, buildGrid(table, tableStyle, context(tableLook, inherited, depth + 1))});
            return true;
        };
        const TableHandler onTable(handle);
        self = &onTable;
        flowText(cell, m_styles, look, text, onTable, Collapsed::Keep);
        flushText();
        return items;
    }

    SheetLayout m_layout;
    const StyleResolver m_styles;
    std::optional<ChosenTables> m_chosen; // none: every table is placed
    bool m_tablesOnly;
    std::deque<CellReader> m_readers; // one per nesting depth, kept in place while grids refer to them
    TableTally m_tally;
};

} // namespace

BuiltSheet buildSheetFromHtml(const html::Node *root, SheetModel &sheet, const QString &linkedSheets,
                              const TableChoice &choice)
{
    Builder builder(sheet, root, linkedSheets, choice);
    builder.build(root);
    BuiltSheet built;
    built.blanksLeftUnformatted = builder.tally().overflowBlanksLeftOut;
    built.hiddenCellsShown = builder.tally().hiddenCellsShown;
    if (!builder.isOfficePage()) {
        // Every line hidden on such a page was hidden by its styles and kept.
        built.rowsKeptHidden = sheet.hiddenRows().count();
        built.columnsKeptHidden = sheet.hiddenColumns().count();
    }
    return built;
}

} // namespace spreadsheet
