#include "spreadsheet/html/html_sheet_builder.h"

#include "spreadsheet/html/layout.h"
#include "spreadsheet/html/style_resolver.h"
#include "spreadsheet/html/table_grid.h"
#include "spreadsheet/html/text_flow.h"

#include <deque>

namespace spreadsheet {

namespace {

// Tables inside tables are laid out inside their cell down to this depth; deeper ones give
// their text to the cell that holds them.
constexpr int kMaxNestedTables = 16;

TextItem itemOf(const TextBuilder::Line &line) { return {line.text, line.style.common(), line.link}; }

class Builder
{
public:
    Builder(SheetModel &sheet, const GumboInternalNode *root, const QString &linkedSheets, const TableChoice &choice)
        : m_layout(sheet), m_styles(StyleResolver::forDocument(root, linkedSheets)), m_tablesOnly(choice.tablesOnly)
    {
        if (choice.choosesTables())
            m_chosen.emplace(root, choice);
    }

    // Text outside tables flows into rows; each table met is laid out below what came before.
    void build(const GumboInternalNode *root)
    {
        TextBuilder flow;
        const auto flushFlow = [&] {
            if (flow.isEmpty())
                return;
            for (const TextBuilder::Line &line : flow.takeLines()) {
                if (!m_tablesOnly)
                    m_layout.addTextRow(itemOf(line));
            }
        };
        flowText(root, m_styles, RunStyle(), flow, [&](const GumboInternalNode *table, const ElementStyle &style, const RunStyle &) {
            flushFlow();
            placeChosen(table, style);
            return true;
        }, Collapsed::LeaveOut);
        flushFlow();
    }

private:
    // A table outside tables starts from the plain look, as browsers draw it. One with text
    // alone in its cells (nearly all of them) goes onto the sheet as it is read.
    void place(const GumboInternalNode *table, const ElementStyle &style)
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
    void placeChosen(const GumboInternalNode *table, const ElementStyle &style)
    {
        const ChosenTables::Fate fate = m_chosen ? m_chosen->fate(table) : ChosenTables::Fate::Place;
        if (fate == ChosenTables::Fate::Place) {
            place(table, style);
        } else if (fate == ChosenTables::Fate::LookInside) {
            TextBuilder leftOut; // the text of a table not chosen is not placed
            flowText(table, m_styles, RunStyle(), leftOut, [&](const GumboInternalNode *inner, const ElementStyle &innerStyle, const RunStyle &) {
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
            reader = [this, depth](const GumboInternalNode *cell, const RunStyle &cellLook, const BoxFormat &cellBox) {
                return cellItems(cell, cellLook, cellBox, depth);
            };
        return TableContext{m_styles, look, inherited, reader};
    }

    // What a cell holds, top to bottom: its text, split where tables inside it stand.
    Items cellItems(const GumboInternalNode *cell, const RunStyle &look, const BoxFormat &inherited, int depth)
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
        flowText(cell, m_styles, look, text, [&](const GumboInternalNode *table, const ElementStyle &style, const RunStyle &tableLook) {
            if (depth + 1 > kMaxNestedTables)
                return false;
            flushText();
            items.push_back({std::nullopt, buildGrid(table, style, context(tableLook, inherited, depth + 1))});
            return true;
        }, Collapsed::Keep);
        flushText();
        return items;
    }

    SheetLayout m_layout;
    const StyleResolver m_styles;
    std::optional<ChosenTables> m_chosen; // none: every table is placed
    bool m_tablesOnly;
    std::deque<CellReader> m_readers; // one per nesting depth, kept in place while grids refer to them
};

} // namespace

void buildSheetFromHtml(const GumboInternalNode *root, SheetModel &sheet, const QString &linkedSheets,
                        const TableChoice &choice)
{
    Builder(sheet, root, linkedSheets, choice).build(root);
}

} // namespace spreadsheet
