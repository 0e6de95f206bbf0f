/*
 * Lays a gumbo document tree out on a sheet. Text outside tables collects in a TextBuilder, and
 * each of its lines becomes a row in column A. Each table becomes a grid that starts at the next
 * free row. m_nextRow is the one cursor that flow text and tables share, so the flow is flushed
 * before each table to keep earlier text above it. An iterative walk with enter, text and leave
 * callbacks serves both the whole document and each cell's content. Rows from kMaxRows and columns
 * from kMaxColumns on are dropped.
 */
#include "spreadsheet/html_sheet_builder.h"

#include "spreadsheet/cell_value.h"
#include "spreadsheet/text_builder.h"

#include <QStringList>

#include <gumbo.h>

#include <algorithm>
#include <vector>

namespace spreadsheet {

namespace {

// Upper bounds spanAttribute applies before the section and sheet edges clip spans further.
constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

QString utf8(const char *text) { return QString::fromUtf8(text); }

// Called only on element nodes. A hidden attribute skips the element whatever its value. The style
// check ignores case and spaces, so "DISPLAY: None" counts.
bool isSkipped(const GumboNode *node)
{
    switch (node->v.element.tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TITLE:
        return true;
    default:
        break;
    }
    if (gumbo_get_attribute(&node->v.element.attributes, "hidden"))
        return true;
    if (const GumboAttribute *style = gumbo_get_attribute(&node->v.element.attributes, "style")) {
        QString s = utf8(style->value).toLower();
        s.remove(u' ');
        if (s.contains(QLatin1String("display:none")))
            return true;
    }
    return false;
}

// A block element starts and ends a line in the text builder. TABLE and TR are listed so a table
// nested inside a cell breaks lines there.
bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3:
    case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6: case GUMBO_TAG_LI: case GUMBO_TAG_UL:
    case GUMBO_TAG_OL: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_FOOTER: case GUMBO_TAG_HEADER: case GUMBO_TAG_SECTION: case GUMBO_TAG_NAV:
    case GUMBO_TAG_MAIN: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_LEGEND: case GUMBO_TAG_HR: case GUMBO_TAG_CENTER:
    case GUMBO_TAG_TABLE: case GUMBO_TAG_TR: case GUMBO_TAG_CAPTION: case GUMBO_TAG_BODY:
    case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY:
        return true;
    default:
        return false;
    }
}

// The document node keeps its children in a different union member. Only the root and element
// nodes reach here, never text.
const GumboVector &childrenOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool isElement(const GumboNode *node)
{
    // Template nodes carry element data, so they are walked as elements.
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Walks the tree below `root` in document order without recursion, since documents may nest
// elements tens of thousands deep. `enter` returns false to skip an element's children; `leave`
// runs after an element's children.
template <typename Enter, typename Text, typename Leave>
void walk(const GumboNode *root, Enter enter, Text text, Leave leave)
{
    struct Frame
    {
        // The node whose children are being visited, and the index of the next child to visit.
        const GumboNode *node;
        unsigned next;
    };
    std::vector<Frame> stack;
    stack.push_back({root, 0});
    while (!stack.empty()) {
        // This reference is not used after the push below, which may move the stack.
        Frame &frame = stack.back();
        const GumboVector &children = childrenOf(frame.node);
        if (frame.next >= children.length) {
            const GumboNode *done = frame.node;
            stack.pop_back();
            // Neither enter nor leave runs for the root itself, so a cell's own tag adds no space
            // or boundary.
            if (done != root)
                leave(done);
            continue;
        }
        // The index advances before the child is pushed, so the parent resumes at the next child.
        const auto *child = static_cast<const GumboNode *>(children.data[frame.next++]);
        if (isElement(child)) {
            if (enter(child))
                stack.push_back({child, 0});
        } else if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE
                   || child->type == GUMBO_NODE_CDATA) {
            // Comments and other node kinds are ignored.
            text(child);
        }
    }
}

// Leading whitespace is skipped and digits are read until the first non-digit: "3px" gives 3. "x"
// or "-1" gives the default. "0" gives 0, which callers handle. During reading the value is held
// at 2^40 or less so it cannot overflow, and then capped at maximum: "99999999" as a rowspan
// becomes 65534.
int spanAttribute(const GumboNode *cell, const char *name, int defaultValue, int maximum)
{
    const GumboAttribute *attribute = gumbo_get_attribute(&cell->v.element.attributes, name);
    if (!attribute)
        return defaultValue;
    // Browsers read the leading digits and ignore the rest.
    const char *p = attribute->value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
        ++p;
    if (*p < '0' || *p > '9')
        return defaultValue;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL << 40);
    return int(std::min<long long>(value, maximum));
}

class SheetBuilder
{
public:
    explicit SheetBuilder(SheetModel &sheet) : m_sheet(sheet) {}

    void build(const GumboNode *root)
    {
        // Counts open pre elements so text inside any of them keeps its spaces and line breaks.
        int preDepth = 0;
        walk(
            root,
            [&](const GumboNode *element) {
                if (isSkipped(element))
                    return false;
                const GumboTag tag = element->v.element.tag;
                // A table's children are not walked as flow. Because the table is never pushed,
                // leave does not run for it.
                if (tag == GUMBO_TAG_TABLE) {
                    flushFlow();
                    layoutTable(element);
                    return false;
                }
                if (tag == GUMBO_TAG_BR)
                    m_flow.lineBreak();
                else if (isBlock(tag))
                    m_flow.blockBoundary();
                if (tag == GUMBO_TAG_PRE)
                    ++preDepth;
                return true;
            },
            [&](const GumboNode *text) {
                const QString t = utf8(text->v.text.text);
                if (preDepth > 0)
                    m_flow.appendPreformatted(t);
                else
                    m_flow.appendText(t);
            },
            [&](const GumboNode *element) {
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_PRE)
                    --preDepth;
                if (isBlock(tag))
                    m_flow.blockBoundary();
            });
        // Text after the last table ends up in rows too.
        flushFlow();
    }

private:
    void emitRow(const QString &text)
    {
        // From kMaxRows on, rows are dropped and the cursor stops.
        if (m_nextRow >= kMaxRows)
            return;
        // An empty line still takes a row, which stays blank.
        if (!text.isEmpty())
            m_sheet.setCell(m_nextRow, 0, cellFromText(text));
        ++m_nextRow;
    }

    void flushFlow()
    {
        if (m_flow.isEmpty())
            return;
        const QString text = m_flow.take();
        // Each line of the flow becomes its own row, in order.
        for (const QString &line : text.split(u'\n'))
            emitRow(line);
    }

    struct CellContent
    {
        QString text;
        QString link; // the first link inside the cell; kept as the cell's link, never fetched
    };

    // The text of a table cell (or caption) as shown, line breaks kept.
    static QString cellText(const GumboNode *cell) { return cellContent(cell).text; }

    // Walks the cell the way build walks the document, but into one TextBuilder. A nested td or th
    // adds a space so neighbouring cells of a nested table do not run together.
    static CellContent cellContent(const GumboNode *cell)
    {
        TextBuilder builder;
        QString link;
        int preDepth = 0;
        walk(
            cell,
            [&](const GumboNode *element) {
                if (isSkipped(element))
                    return false;
                const GumboTag tag = element->v.element.tag;
                // An href that trims to empty leaves link empty, so a later a can still set it.
                if (tag == GUMBO_TAG_A && link.isEmpty()) {
                    if (const GumboAttribute *href = gumbo_get_attribute(&element->v.element.attributes, "href"))
                        link = utf8(href->value).trimmed();
                }
                if (tag == GUMBO_TAG_BR)
                    builder.lineBreak();
                else if (isBlock(tag))
                    builder.blockBoundary();
                else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                    builder.appendText(u" ");
                if (tag == GUMBO_TAG_PRE)
                    ++preDepth;
                return true;
            },
            [&](const GumboNode *text) {
                const QString t = utf8(text->v.text.text);
                if (preDepth > 0)
                    builder.appendPreformatted(t);
                else
                    builder.appendText(t);
            },
            [&](const GumboNode *element) {
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_PRE)
                    --preDepth;
                if (isBlock(tag))
                    builder.blockBoundary();
            });
        return {builder.take(), link};
    }

    // Captions become rows as soon as they are met, before any table row, wherever they stand.
    // Rows directly under the table form one section, laid out after the thead, tbody and tfoot
    // sections, which keep document order.
    void layoutTable(const GumboNode *table)
    {
        // Rows grouped by section: a rowspan never reaches past the end of its section.
        std::vector<std::vector<const GumboNode *>> sections;
        std::vector<const GumboNode *> looseRows;
        const GumboVector &children = table->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            if (!isElement(child))
                continue;
            const GumboTag tag = child->v.element.tag;
            if (tag == GUMBO_TAG_CAPTION) {
                emitRow(cellText(child));
            } else if (tag == GUMBO_TAG_TR) {
                looseRows.push_back(child);
            } else if (tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_TFOOT) {
                auto &rows = sections.emplace_back();
                const GumboVector &sectionChildren = child->v.element.children;
                for (unsigned k = 0; k < sectionChildren.length; ++k) {
                    const auto *row = static_cast<const GumboNode *>(sectionChildren.data[k]);
                    if (isElement(row) && row->v.element.tag == GUMBO_TAG_TR)
                        rows.push_back(row);
                }
            }
        }
        if (!looseRows.empty())
            sections.push_back(std::move(looseRows));
        for (const auto &rows : sections)
            layoutSection(rows);
    }

    // Places each cell at the first column of its row that no rowspan from above covers, and
    // records what the cell covers. Example: row 0 has a rowspan of 2 at column 0 and a colspan of
    // 2, so coveredUntil becomes {2, 1, 1}. In row 1, column 0 is still covered (2 > 1), so the
    // first cell goes to column 1.
    void layoutSection(const std::vector<const GumboNode *> &rows)
    {
        const auto sectionRows = std::int32_t(rows.size());
        // For each column, the first section row no longer covered by a rowspan from above.
        std::vector<std::int32_t> coveredUntil;
        for (std::int32_t r = 0; r < sectionRows; ++r) {
            const std::int32_t sheetRow = m_nextRow + r;
            // Rows past the sheet's last row are not laid out.
            if (sheetRow >= kMaxRows)
                break;
            std::int32_t column = 0;
            const GumboVector &cells = rows[size_t(r)]->v.element.children;
            for (unsigned i = 0; i < cells.length; ++i) {
                const auto *cell = static_cast<const GumboNode *>(cells.data[i]);
                if (!isElement(cell) || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH))
                    continue;
                while (size_t(column) < coveredUntil.size() && coveredUntil[size_t(column)] > r)
                    ++column;
                if (column >= kMaxColumns)
                    break;
                // A colspan of 0 counts as 1.
                int colspan = std::max(1, spanAttribute(cell, "colspan", 1, kMaxColspan));
                int rowspan = spanAttribute(cell, "rowspan", 1, kMaxRowspan);
                // A rowspan of 0 reaches to the end of the section, and a longer one is cut there:
                // 65534 in a section of two rows at row 0 becomes 2.
                if (rowspan == 0 || rowspan > sectionRows - r)
                    rowspan = sectionRows - r;
                // Spans are clipped to the sheet's edges, so a merge never passes them.
                colspan = std::min(colspan, kMaxColumns - column);
                rowspan = std::min(rowspan, kMaxRows - sheetRow);

                const CellContent content = cellContent(cell);
                if (!content.text.isEmpty())
                    m_sheet.setCell(sheetRow, column, cellFromText(content.text));
                if (!content.link.isEmpty())
                    m_sheet.setHyperlink(sheetRow, column, content.link);
                // Only cells that span more than one place become merges.
                if (colspan > 1 || rowspan > 1)
                    m_sheet.addMerge({sheetRow, column, sheetRow + rowspan - 1, column + colspan - 1});
                // New columns start at 0, which means not covered.
                if (coveredUntil.size() < size_t(column + colspan))
                    coveredUntil.resize(size_t(column + colspan), 0);
                std::fill(coveredUntil.begin() + column, coveredUntil.begin() + column + colspan, r + rowspan);
                column += colspan;
            }
        }
        // The cursor moves by the section's row count, which rowspans cannot pass; it is summed in
        // 64 bits and capped at kMaxRows.
        m_nextRow = std::min<std::int64_t>(std::int64_t(m_nextRow) + sectionRows, kMaxRows);
    }

    SheetModel &m_sheet;
    TextBuilder m_flow;
    // The next sheet row free for flow text or a table.
    std::int32_t m_nextRow = 0;
};

} // namespace

void buildSheetFromHtml(const GumboInternalNode *root, SheetModel &sheet)
{
    // Rows start at the sheet's first row.
    SheetBuilder(sheet).build(root);
}

} // namespace spreadsheet
