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
    const GumboNode *node;
    ElementStyle style;
};

// Rows by section; rows outside any section form one of their own, after the others.
struct Section
{
    BoxFormat inherited; // what the section's rows inherit
    std::vector<Styled> rows;
};

int spanAttribute(const GumboNode *cell, const char *name, int defaultValue, int maximum)
{
    const GumboAttribute *a = gumbo_get_attribute(&cell->v.element.attributes, name);
    if (!a)
        return defaultValue;
    // Browsers read the leading digits and ignore the rest.
    const char *p = a->value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
        ++p;
    if (*p < '0' || *p > '9')
        return defaultValue;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL << 40);
    return int(std::min<long long>(value, maximum));
}

CellFormat cellFormatOf(const GumboNode *cell, const ElementStyle &style, const BoxFormat &rowInherited)
{
    const BoxFormat box = inherit(style.box, rowInherited);
    CellFormat format;
    format.fillColor = box.fill.value_or(kNoColor);
    std::optional<HAlign> align = box.align;
    if (!align && cell->v.element.tag == GUMBO_TAG_TH)
        align = HAlign::Center;
    format.align = align.value_or(HAlign::General);
    return format;
}

class GridBuilder
{
public:
    GridBuilder(const GumboNode *table, const ElementStyle &tableStyle, const TableContext &context)
        : m_context(context), m_tableIsText(tableStyle.xStr), m_look(tableStyle.runStyle(context.look)),
          m_inherited(inherit(tableStyle.box, context.inherited))
    {
        readChildren(table);
    }

    std::unique_ptr<Grid> take()
    {
        for (const Section &section : m_sections)
            addSection(section);
        m_columnPixels.resize(size_t(m_grid->columns), 0);
        m_grid->columnPixels = std::move(m_columnPixels);
        return std::move(m_grid);
    }

private:
    void readChildren(const GumboNode *table)
    {
        Section loose{m_inherited, {}};
        std::vector<Section> footers; // drawn below the body wherever they stand, as browsers do
        for (unsigned i = 0; i < childrenOf(table).length; ++i) {
            const GumboNode *c = child(table, i);
            if (!isElement(c))
                continue;
            const GumboTag tag = c->v.element.tag;
            if (tag != GUMBO_TAG_CAPTION && tag != GUMBO_TAG_COLGROUP && tag != GUMBO_TAG_COL && tag != GUMBO_TAG_TR
                && tag != GUMBO_TAG_THEAD && tag != GUMBO_TAG_TBODY && tag != GUMBO_TAG_TFOOT)
                continue;
            ElementStyle style = m_context.styles.resolve(c);
            if (style.hidden)
                continue;
            if (tag == GUMBO_TAG_COLGROUP) {
                for (unsigned k = 0; k < childrenOf(c).length; ++k) {
                    if (isElement(child(c, k), GUMBO_TAG_COL))
                        addColumns(child(c, k), m_context.styles.resolve(child(c, k)));
                }
            } else if (tag == GUMBO_TAG_CAPTION)
                readCaption(c);
            else if (tag == GUMBO_TAG_COL)
                addColumns(c, style);
            else if (tag == GUMBO_TAG_TR)
                loose.rows.push_back({c, std::move(style)});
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

    void readCaption(const GumboNode *caption)
    {
        TextBuilder builder;
        flowText(caption, m_context.styles, m_look, builder, [](const GumboNode *, const ElementStyle &, const RunStyle &) {
            return false; // a table in a caption is read as text
        });
        const TextBuilder::Line line = builder.takeAll();
        if (!line.text.isEmpty())
            m_grid->caption = TextItem{line.text, line.style.common(), line.link};
    }

    Section readSection(const GumboNode *element, const ElementStyle &style)
    {
        Section section{inherit(style.box, m_inherited), {}};
        for (unsigned k = 0; k < childrenOf(element).length; ++k) {
            const GumboNode *row = child(element, k);
            if (!isElement(row, GUMBO_TAG_TR))
                continue;
            ElementStyle rowStyle = m_context.styles.resolve(row);
            if (!rowStyle.hidden)
                section.rows.push_back({row, std::move(rowStyle)});
        }
        return section;
    }

    void addColumns(const GumboNode *col, const ElementStyle &style)
    {
        const QString spanText = attribute(col, "span");
        const int span = std::clamp(spanText.isEmpty() ? 1 : spanText.toInt(), 1, kMaxColspan);
        for (int i = 0; i < span && m_columnPixels.size() < size_t(kMaxColumns); ++i)
            m_columnPixels.push_back(style.widthPixels.value_or(0));
    }

    void addSection(const Section &section)
    {
        const auto sectionRows = std::int32_t(std::min<size_t>(section.rows.size(), size_t(kMaxRows)));
        std::vector<std::int32_t> coveredUntil; // per column: the first section row not covered from above
        for (std::int32_t r = 0; r < sectionRows; ++r) {
            const Styled &row = section.rows[size_t(r)];
            const BoxFormat rowInherited = inherit(row.style.box, section.inherited);
            const RunStyle rowLook = row.style.runStyle(m_look);
            std::int32_t column = 0;
            for (unsigned i = 0; i < childrenOf(row.node).length; ++i) {
                const GumboNode *cell = child(row.node, i);
                if (!isElement(cell) || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH))
                    continue;
                const ElementStyle style = m_context.styles.resolve(cell);
                if (style.hidden)
                    continue;
                while (size_t(column) < coveredUntil.size() && coveredUntil[size_t(column)] > r)
                    ++column;
                if (column >= kMaxColumns)
                    refuseTooLarge("columns");
                GridCell placed;
                placed.row = m_grid->rows + r;
                placed.column = column;
                placed.columnSpan =
                    std::min(std::max(1, spanAttribute(cell, "colspan", 1, kMaxColspan)), kMaxColumns - column);
                int rowSpan = spanAttribute(cell, "rowspan", 1, kMaxRowspan);
                if (rowSpan == 0 || rowSpan > sectionRows - r)
                    rowSpan = sectionRows - r;
                placed.rowSpan = rowSpan;
                placed.format = cellFormatOf(cell, style, rowInherited);
                placed.rule = valueRuleOf(style, m_tableIsText);
                placed.items = m_context.readCell(cell, style.runStyle(rowLook), inherit(style.box, rowInherited));
                if (placed.columnSpan == 1 && style.widthPixels) {
                    if (m_columnPixels.size() <= size_t(column))
                        m_columnPixels.resize(size_t(column) + 1, 0);
                    m_columnPixels[size_t(column)] = std::max(m_columnPixels[size_t(column)], *style.widthPixels);
                }
                if (coveredUntil.size() < size_t(column + placed.columnSpan))
                    coveredUntil.resize(size_t(column + placed.columnSpan), 0);
                std::fill(coveredUntil.begin() + column, coveredUntil.begin() + column + placed.columnSpan, r + rowSpan);
                m_grid->columns = std::max(m_grid->columns, column + placed.columnSpan);
                column += placed.columnSpan;
                m_grid->cells.push_back(std::move(placed));
            }
        }
        m_grid->rows += sectionRows;
    }

    const TableContext &m_context;
    const bool m_tableIsText;
    const RunStyle m_look;
    const BoxFormat m_inherited;
    std::vector<Section> m_sections;
    std::vector<double> m_columnPixels;
    std::unique_ptr<Grid> m_grid = std::make_unique<Grid>();
};

} // namespace

BoxFormat inherit(const BoxFormat &own, const BoxFormat &outer)
{
    return {own.fill ? own.fill : outer.fill, own.align ? own.align : outer.align};
}

std::unique_ptr<Grid> buildGrid(const GumboNode *table, const ElementStyle &tableStyle, const TableContext &context)
{
    return GridBuilder(table, tableStyle, context).take();
}

} // namespace spreadsheet
