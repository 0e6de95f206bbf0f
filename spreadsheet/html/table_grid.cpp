#include "spreadsheet/html/table_grid.h"

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/layout.h"
#include "spreadsheet/html/text_flow.h"
#include "spreadsheet/html/value_rules.h"
#include "spreadsheet/model/cell.h"

#include <algorithm>

namespace spreadsheet {

using namespace html;

namespace {

constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

struct Styled
{
    const html::Node *node;
    ElementStyle style;
    bool hidden = false; // collapsed, or in a collapsed section
};

// Rows by section; rows outside any section form one of their own, after the others.
struct Section
{
    BoxFormat inherited; // what the section's rows inherit
    std::vector<Styled> rows;
};

int spanAttribute(const html::Node *cell, const char *name, int defaultValue, int maximum)
{
    const char *p = html::attributeValue(cell, name);
    if (!p)
        return defaultValue;
    // Browsers read the leading digits and ignore the rest.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
        ++p;
    if (*p < '0' || *p > '9')
        return defaultValue;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL << 40);
    return int(std::min<long long>(value, maximum));
}

CellBox cellBoxOf(const html::Node *cell, const ElementStyle &style, const BoxFormat &rowInherited)
{
    const BoxFormat box = inherit(style.box, rowInherited);
    std::optional<HAlign> align = box.align;
    if (!align && cell->tag() == GUMBO_TAG_TH)
        align = HAlign::Center;
    return {box.fill.value_or(kNoColor), align.value_or(HAlign::General)};
}

// The rule a cell's markup sets, kept only when it is not the automatic one.
std::unique_ptr<const ValueRule> keptRule(ValueRule rule)
{
    if (rule.kind == ValueRule::Kind::Automatic && rule.numberFormat.isEmpty() && rule.numberValue.isEmpty())
        return nullptr;
    return std::make_unique<const ValueRule>(std::move(rule));
}

class GridBuilder
{
public:
    GridBuilder(const html::Node *table, const ElementStyle &tableStyle, const TableContext &context, GridCellSink *sink)
        : m_context(context), m_sink(sink), m_tableIsText(tableStyle.xStr), m_tableHidden(tableStyle.collapsed),
          m_look(tableStyle.runStyle(context.look)),
          m_inherited(inherit(tableStyle.box, context.inherited))
    {
        readChildren(table);
    }

    std::unique_ptr<Grid> take()
    {
        if (m_sink) {
            std::int64_t rows = 0;
            for (const Section &section : m_sections)
                rows += rowCount(section);
            m_sink->begin(m_grid->caption, rows);
        }
        for (const Section &section : m_sections)
            addSection(section);
        m_columnPixels.resize(size_t(m_grid->columns), 0);
        m_columnHidden.resize(size_t(m_grid->columns), false);
        m_cellsShown.resize(size_t(m_grid->columns), CellsShown::None);
        for (size_t c = 0; c < m_cellsShown.size(); ++c)
            m_columnHidden[c] = m_columnHidden[c] || m_cellsShown[c] == CellsShown::HiddenOnly;
        // A hidden cell in a column where others show stays in sight: its data is kept, and said.
        if (!m_context.styles.isOfficePage()) {
            for (const std::int32_t c : m_hiddenCellColumns)
                m_context.tally.hiddenCellsShown += m_cellsShown[size_t(c)] == CellsShown::Some ? 1 : 0;
        }
        m_grid->columnPixels = std::move(m_columnPixels);
        m_grid->hiddenColumns = std::move(m_columnHidden);
        if (m_tableHidden) {
            m_grid->captionHidden = true;
            std::fill(m_grid->hiddenRows.begin(), m_grid->hiddenRows.end(), true);
        }
        return std::move(m_grid);
    }

private:
    void readChildren(const html::Node *table)
    {
        Section loose{m_inherited, {}};
        std::vector<Section> footers; // drawn below the body wherever they stand, as browsers do
        for (unsigned i = 0; i < childrenOf(table).length; ++i) {
            const html::Node *c = child(table, i);
            if (!isElement(c))
                continue;
            const GumboTag tag = c->tag();
            if (tag != GUMBO_TAG_CAPTION && tag != GUMBO_TAG_COLGROUP && tag != GUMBO_TAG_COL && tag != GUMBO_TAG_TR
                && tag != GUMBO_TAG_THEAD && tag != GUMBO_TAG_TBODY && tag != GUMBO_TAG_TFOOT)
                continue;
            ElementStyle style = m_context.styles.resolve(c);
            if (style.hidden)
                continue;
            if (tag == GUMBO_TAG_COLGROUP) {
                for (unsigned k = 0; k < childrenOf(c).length; ++k) {
                    if (isElement(child(c, k), GUMBO_TAG_COL))
                        addColumns(child(c, k), m_context.styles.resolve(child(c, k)), style.collapsed);
                }
            } else if (tag == GUMBO_TAG_CAPTION)
                readCaption(c);
            else if (tag == GUMBO_TAG_COL)
                addColumns(c, style, false);
            else if (tag == GUMBO_TAG_TR) {
                const bool hidden = style.collapsed;
                loose.rows.push_back({c, std::move(style), hidden});
            }
            else if (tag == GUMBO_TAG_TFOOT)
                footers.push_back(readSection(c, style));
            else
                m_sections.push_back(readSection(c, style));
        }
        if (!loose.rows.empty())
            m_sections.push_back(std::move(loose));
        for (Section &footer : footers)
            m_sections.push_back(std::move(footer));
    }

    void readCaption(const html::Node *caption)
    {
        TextBuilder builder;
        flowText(caption, m_context.styles, m_look, builder, [](const html::Node *, const ElementStyle &, const RunStyle &) {
            return false; // a table in a caption is read as text
        }, Collapsed::Keep);
        const TextBuilder::Line line = builder.takeAll();
        if (!line.text.isEmpty())
            m_grid->caption = TextItem{line.text, line.style.common(), line.link};
    }

    Section readSection(const html::Node *element, const ElementStyle &style)
    {
        Section section{inherit(style.box, m_inherited), {}};
        for (unsigned k = 0; k < childrenOf(element).length; ++k) {
            const html::Node *row = child(element, k);
            if (!isElement(row, GUMBO_TAG_TR))
                continue;
            ElementStyle rowStyle = m_context.styles.resolve(row);
            const bool hidden = rowStyle.collapsed || style.collapsed;
            if (!rowStyle.hidden)
                section.rows.push_back({row, std::move(rowStyle), hidden});
        }
        return section;
    }

    void addColumns(const html::Node *col, const ElementStyle &style, bool inCollapsedGroup)
    {
        const QString spanText = attribute(col, "span");
        const int span = std::clamp(spanText.isEmpty() ? 1 : spanText.toInt(), 1, kMaxColspan);
        for (int i = 0; i < span && m_columnPixels.size() < size_t(kMaxColumns); ++i) {
            m_columnPixels.push_back(style.widthPixels.value_or(0));
            m_columnHidden.resize(m_columnPixels.size(), false);
            m_columnHidden.back() = style.collapsed || inCollapsedGroup;
        }
    }

    // A row repeated by mso-xlrowspan counts as that many rows; past a sheet's rows the layout
    // refuses the table, so counting stops there.
    static std::int32_t rowCount(const Section &section)
    {
        std::int64_t total = 0;
        for (const Styled &row : section.rows)
            total = std::min<std::int64_t>(total + row.style.rowRepeat, std::int64_t(kMaxRows) + 1);
        return std::int32_t(total);
    }

    void addSection(const Section &section)
    {
        const std::int32_t sectionRows = rowCount(section);
        m_grid->hiddenRows.resize(size_t(m_grid->rows) + size_t(sectionRows), false);
        std::vector<std::int32_t> coveredUntil; // per column: the first section row not covered from above
        std::int32_t r = 0;
        for (const Styled &row : section.rows) {
            if (r >= sectionRows)
                break;
            // The copies a repeat stands for are empty rows: only the first holds the cells.
            const std::int32_t copies = std::min(row.style.rowRepeat, sectionRows - r);
            if (row.hidden)
                std::fill_n(m_grid->hiddenRows.begin() + m_grid->rows + r, copies, true);
            addRow(row, section, r, sectionRows, coveredUntil);
            r += copies;
        }
        m_grid->rows += sectionRows;
    }

    void addRow(const Styled &row, const Section &section, std::int32_t r, std::int32_t sectionRows,
                std::vector<std::int32_t> &coveredUntil)
    {
        const BoxFormat rowInherited = inherit(row.style.box, section.inherited);
        const RunStyle rowLook = row.style.runStyle(m_look);
        std::int32_t column = 0;
        for (unsigned i = 0; i < childrenOf(row.node).length; ++i) {
            const html::Node *cell = child(row.node, i);
            if (!isElement(cell) || (cell->tag() != GUMBO_TAG_TD && cell->tag() != GUMBO_TAG_TH))
                continue;
            const ElementStyle style = m_context.styles.resolve(cell);
            if (style.hidden)
                continue;
            while (size_t(column) < coveredUntil.size() && coveredUntil[size_t(column)] > r)
                ++column;
            if (column >= kMaxColumns)
                refuseTooLarge("columns");
            // The area the cell takes on the grid; a span that only lets text overflow
            // (mso-ignore) takes its area without merging it.
            const std::int32_t columnSpan =
                std::min(std::max(1, spanAttribute(cell, "colspan", 1, kMaxColspan)), kMaxColumns - column);
            std::int32_t rowSpan = spanAttribute(cell, "rowspan", 1, kMaxRowspan);
            if (rowSpan == 0 || rowSpan > sectionRows - r)
                rowSpan = sectionRows - r;
            GridCell placed;
            placed.row = m_grid->rows + r;
            placed.column = column;
            placed.columnSpan = style.ignoreColspan ? 1 : columnSpan;
            placed.rowSpan = style.ignoreRowspan ? 1 : rowSpan;
            placed.box = cellBoxOf(cell, style, rowInherited);
            placed.rule = keptRule(valueRuleOf(style, m_tableIsText, &m_numberFormats));
            placed.items = m_context.readCell(cell, style.runStyle(rowLook), inherit(style.box, rowInherited));
            if (columnSpan == 1 && style.widthPixels) {
                if (m_columnPixels.size() <= size_t(column))
                    m_columnPixels.resize(size_t(column) + 1, 0);
                m_columnPixels[size_t(column)] = std::max(m_columnPixels[size_t(column)], *style.widthPixels);
            }
            if (coveredUntil.size() < size_t(column + columnSpan))
                coveredUntil.resize(size_t(column + columnSpan), 0);
            std::fill(coveredUntil.begin() + column, coveredUntil.begin() + column + columnSpan, r + rowSpan);
            m_grid->columns = std::max(m_grid->columns, column + columnSpan);
            // A cell the page hides keeps its place; its columns are hidden when no cell shows in them.
            if (m_cellsShown.size() <= size_t(column))
                m_cellsShown.resize(size_t(column) + 1, CellsShown::None);
            CellsShown &shown = m_cellsShown[size_t(column)];
            if (style.keptHidden && !row.hidden)
                shown = shown == CellsShown::None ? CellsShown::HiddenOnly : shown;
            else if (!placed.items.empty())
                shown = CellsShown::Some; // an empty cell shows nothing that hiding would take away
            if (style.keptHidden && !row.hidden)
                m_hiddenCellColumns.push_back(column);
            const CellBox box = placed.box;
            const std::int32_t merged = placed.columnSpan;
            keep(std::move(placed));
            // The columns an overflow span passes over keep the cell's format, empty (a cell
            // without a format of its own needs nothing there).
            const bool formatted = box.fill != kNoColor || box.align != HAlign::General;
            TableTally &tally = m_context.tally;
            const std::int64_t wanted = formatted ? columnSpan - merged : 0;
            const std::int64_t given = std::min(wanted, std::max<std::int64_t>(tally.overflowBlanksLeft, 0));
            tally.overflowBlanksLeft -= given;
            tally.overflowBlanksLeftOut += wanted - given;
            for (std::int32_t extra = merged; extra < merged + given; ++extra) {
                GridCell blank;
                blank.row = m_grid->rows + r;
                blank.column = column + extra;
                blank.box = box;
                keep(std::move(blank));
            }
            column += columnSpan;
        }
    }

    void keep(GridCell &&cell)
    {
        if (m_sink)
            m_sink->add(std::move(cell));
        else
            m_grid->cells.push_back(std::move(cell));
    }

    const TableContext &m_context;
    GridCellSink *const m_sink;
    NumberFormatMemo m_numberFormats;
    const bool m_tableIsText;
    const bool m_tableHidden; // every row hidden: the page hides the whole table
    const RunStyle m_look;
    const BoxFormat m_inherited;
    std::vector<Section> m_sections;
    std::vector<double> m_columnPixels;
    std::vector<bool> m_columnHidden; // beside m_columnPixels: columns a collapsed <col> hides
    // Per column: whether cells show in it, only cells the page hides, or none at all.
    enum class CellsShown : std::uint8_t { None, HiddenOnly, Some };
    std::vector<CellsShown> m_cellsShown;
    std::vector<std::int32_t> m_hiddenCellColumns; // where the cells the page hides (in rows it shows) start
    std::unique_ptr<Grid> m_grid = std::make_unique<Grid>();
};

} // namespace

BoxFormat inherit(const BoxFormat &own, const BoxFormat &outer)
{
    return {own.fill ? own.fill : outer.fill, own.align ? own.align : outer.align};
}

std::unique_ptr<Grid> buildGrid(const html::Node *table, const ElementStyle &tableStyle, const TableContext &context,
                                GridCellSink *sink)
{
    return GridBuilder(table, tableStyle, context, sink).take();
}

bool holdsNoTable(const html::Node *table)
{
    return !holdsElement(table, GUMBO_TAG_TABLE);
}

} // namespace spreadsheet
