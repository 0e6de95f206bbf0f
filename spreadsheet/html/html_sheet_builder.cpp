#include "spreadsheet/html/html_sheet_builder.h"

#include "spreadsheet/model/cell_value.h"
#include "spreadsheet/html/css_style.h"
#include "spreadsheet/html/excel_markup.h"
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/text_builder.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace spreadsheet {

namespace {

using namespace html;

constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;
// Tables inside tables are laid out inside their cell down to this depth; deeper ones give
// their text to the cell that holds them.
constexpr int kMaxNestedTables = 16;

QString utf8(const char *text) { return QString::fromUtf8(text); }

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

[[noreturn]] void tooLarge(const char *what)
{
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    throw OpenFailure(OpenFailureKind::DoesNotFit,
                      QStringLiteral("the document holds more %1 than a sheet can (%2 rows, %3 columns)")
                          .arg(QLatin1String(what), grouped.toString(kMaxRows), grouped.toString(kMaxColumns)));
}

// A text item: one cell's worth of text with how it looks and where it links.
struct TextItem
{
    QString text;
    RunStyle style;
    QString link;
};

struct Grid;

// What a cell holds, top to bottom: texts and tables.
struct Item
{
    std::optional<TextItem> text;
    std::unique_ptr<Grid> grid;
};
// Nearly every cell holds one item: it is kept inside the cell.
using Items = QVarLengthArray<Item, 1>;

struct GridCell
{
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t rowSpan = 1;
    std::int32_t columnSpan = 1;
    Items items;
    CellFormat format; // the cell's own: fill and alignment
    ValueRule rule;
};

// A laid-out table: its cells on a grid of logical rows and columns, and, once measured, how
// many sheet rows and columns each logical row and column takes.
struct Grid
{
    std::optional<TextItem> caption;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<GridCell> cells;
    std::vector<double> columnPixels; // widths the document gives, 0 for none
    std::vector<std::int64_t> rowHeights;
    std::vector<std::int64_t> columnWidths;
    std::int64_t height = 0; // sheet rows, caption included
    std::int64_t width = 0;  // sheet columns
};

class Builder
{
public:
    Builder(SheetModel &sheet, QHash<QString, Declarations> classRules)
        : m_sheet(sheet), m_classRules(std::move(classRules))
    {
    }

    void build(const GumboNode *root)
    {
        std::vector<RunStyle> styles{RunStyle()};
        std::vector<QString> links{QString()};
        int preDepth = 0;
        walk(
            root,
            [&](const GumboNode *element) {
                if (isHidden(element))
                    return false;
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_TABLE) {
                    flushFlow();
                    placeTable(element);
                    return false;
                }
                if (tag == GUMBO_TAG_BR)
                    m_flow.lineBreak();
                else if (isBlock(tag))
                    m_flow.blockBoundary();
                if (tag == GUMBO_TAG_PRE)
                    ++preDepth;
                styles.push_back(runStyleOf(element, styles.back()));
                links.push_back(linkOf(element, links.back()));
                return true;
            },
            [&](const GumboNode *text) {
                const QString t = utf8(text->v.text.text);
                if (preDepth > 0)
                    m_flow.appendPreformatted(t, styles.back(), links.back());
                else
                    m_flow.appendText(t, styles.back(), links.back());
            },
            [&](const GumboNode *element) {
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_PRE)
                    --preDepth;
                if (isBlock(tag))
                    m_flow.blockBoundary();
                styles.pop_back();
                links.pop_back();
            });
        flushFlow();
    }

private:
    // --- Styles -------------------------------------------------------------------------------

    Declarations declarationsOf(const GumboNode *element) const
    {
        Declarations d;
        if (element->v.element.attributes.length == 0)
            return d;
        const QString classes = attribute(element, "class");
        if (!classes.isEmpty() && !m_classRules.isEmpty()) {
            for (const QString &c : classes.split(u' ', Qt::SkipEmptyParts)) {
                const auto rule = m_classRules.constFind(c);
                if (rule == m_classRules.cend())
                    continue;
                for (auto it = rule->cbegin(); it != rule->cend(); ++it)
                    d.insert(it.key(), it.value());
            }
        }
        const QString style = attribute(element, "style");
        if (!style.isEmpty()) {
            const Declarations inline_ = parseDeclarations(style);
            for (auto it = inline_.cbegin(); it != inline_.cend(); ++it)
                d.insert(it.key(), it.value());
        }
        return d;
    }

    bool isHidden(const GumboNode *element) const
    {
        switch (element->v.element.tag) {
        case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TITLE:
            return true;
        default:
            break;
        }
        if (element->v.element.attributes.length == 0)
            return false;
        if (hasAttribute(element, "hidden"))
            return true;
        const QString display = declarationsOf(element).value(QStringLiteral("display"));
        return display.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
    }

    RunStyle runStyleOf(const GumboNode *element, RunStyle style) const
    {
        switch (element->v.element.tag) {
        case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_TH: case GUMBO_TAG_H1: case GUMBO_TAG_H2:
        case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
            style.bold = true;
            break;
        case GUMBO_TAG_I: case GUMBO_TAG_EM: case GUMBO_TAG_CITE: case GUMBO_TAG_VAR:
            style.italic = true;
            break;
        case GUMBO_TAG_U: case GUMBO_TAG_INS:
            style.underline = true;
            break;
        case GUMBO_TAG_FONT:
            if (const auto color = parseColor(attribute(element, "color")))
                style.color = *color;
            break;
        default:
            break;
        }
        const Declarations d = declarationsOf(element);
        if (d.isEmpty())
            return style;
        if (const auto weight = d.constFind(QStringLiteral("font-weight")); weight != d.cend()) {
            const QString w = weight->toLower();
            bool numeric = false;
            const int n = w.toInt(&numeric);
            style.bold = numeric ? n >= 600 : (w == QLatin1String("bold") || w == QLatin1String("bolder"));
        }
        if (const auto fontStyle = d.constFind(QStringLiteral("font-style")); fontStyle != d.cend())
            style.italic = fontStyle->contains(QLatin1String("italic"), Qt::CaseInsensitive)
                || fontStyle->contains(QLatin1String("oblique"), Qt::CaseInsensitive);
        for (const char *property : {"text-decoration", "text-decoration-line"}) {
            if (const auto decoration = d.constFind(QLatin1String(property)); decoration != d.cend())
                style.underline = decoration->contains(QLatin1String("underline"), Qt::CaseInsensitive);
        }
        if (const auto color = d.constFind(QStringLiteral("color")); color != d.cend()) {
            if (const auto c = parseColor(*color))
                style.color = *c;
        }
        return style;
    }

    QString linkOf(const GumboNode *element, const QString &outer) const
    {
        if (element->v.element.tag != GUMBO_TAG_A || !outer.isEmpty())
            return outer;
        return attribute(element, "href").trimmed(); // kept as the cell's link, never fetched
    }

    // The fill and alignment an element gives the cells inside it.
    struct BoxFormat
    {
        std::optional<std::int32_t> fill;
        std::optional<HAlign> align;
    };

    BoxFormat boxFormatOf(const GumboNode *e) const
    {
        BoxFormat box;
        if (e->v.element.attributes.length == 0)
            return box;
        const Declarations d = declarationsOf(e);
        for (const char *property : {"background-color", "background"}) {
            if (box.fill)
                break;
            if (const auto value = d.constFind(QLatin1String(property)); value != d.cend()) {
                for (const QString &part : value->split(u' ', Qt::SkipEmptyParts)) {
                    if ((box.fill = parseColor(part)))
                        break;
                }
            }
        }
        if (!box.fill)
            box.fill = parseColor(attribute(e, "bgcolor"));
        QString a = d.value(QStringLiteral("text-align"));
        if (a.isEmpty())
            a = attribute(e, "align");
        a = a.trimmed().toLower();
        if (a == QLatin1String("left") || a == QLatin1String("start"))
            box.align = HAlign::Left;
        else if (a == QLatin1String("center") || a == QLatin1String("middle"))
            box.align = HAlign::Center;
        else if (a == QLatin1String("right") || a == QLatin1String("end"))
            box.align = HAlign::Right;
        else if (a == QLatin1String("justify"))
            box.align = HAlign::Justify;
        return box;
    }

    // What a row's cells inherit: from the row, else its section, else the table (nearest wins).
    BoxFormat inheritedBox(const std::vector<const GumboNode *> &ancestors) const
    {
        BoxFormat inherited;
        for (auto it = ancestors.rbegin(); it != ancestors.rend() && (!inherited.fill || !inherited.align); ++it) {
            const BoxFormat box = boxFormatOf(*it);
            if (!inherited.fill)
                inherited.fill = box.fill;
            if (!inherited.align)
                inherited.align = box.align;
        }
        return inherited;
    }

    CellFormat cellFormatOf(const GumboNode *cell, const BoxFormat &inherited) const
    {
        const BoxFormat own = boxFormatOf(cell);
        CellFormat format;
        format.fillColor = own.fill.value_or(inherited.fill.value_or(kNoColor));
        std::optional<HAlign> align = own.align ? own.align : inherited.align;
        if (!align && cell->v.element.tag == GUMBO_TAG_TH)
            align = HAlign::Center;
        format.align = align.value_or(HAlign::General);
        return format;
    }

    ValueRule valueRuleOf(const GumboNode *cell, bool tableIsText) const
    {
        ValueRule rule;
        const QString mso = declarationsOf(cell).value(QStringLiteral("mso-number-format"));
        if (!mso.isEmpty())
            rule.numberFormat = numberFormatFromMso(mso);
        if (hasAttribute(cell, "x:bool")) {
            rule.kind = ValueRule::Kind::Boolean;
            rule.booleanValue = attribute(cell, "x:bool").trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        } else if (hasAttribute(cell, "x:num")) {
            rule.kind = ValueRule::Kind::Number;
            rule.numberValue = attribute(cell, "x:num").trimmed();
        } else if (hasAttribute(cell, "x:str") || tableIsText || rule.numberFormat == QLatin1String("@")) {
            rule.kind = ValueRule::Kind::Text;
        }
        if (rule.numberFormat == QLatin1String("@"))
            rule.numberFormat.clear();
        return rule;
    }

    // --- Cells --------------------------------------------------------------------------------

    static Cell makeCell(const TextItem &item, CellFormat format, const ValueRule &rule)
    {
        format.bold = format.bold || item.style.bold;
        format.italic = format.italic || item.style.italic;
        format.underline = format.underline || item.style.underline;
        if (item.style.color != kNoColor)
            format.fontColor = item.style.color;
        format.wrap = item.text.contains(u'\n');
        switch (rule.kind) {
        case ValueRule::Kind::Boolean: {
            format.numberFormat = rule.numberFormat;
            return Cell::ofBoolean(rule.booleanValue, internFormat(format));
        }
        case ValueRule::Kind::Number: {
            const auto value = parseLooseNumber(rule.numberValue.isEmpty() ? QStringView(item.text)
                                                                            : QStringView(rule.numberValue));
            if (value) {
                format.numberFormat = rule.numberFormat;
                return Cell::ofNumber(*value, internFormat(format));
            }
            break; // not a number after all: the text stays as shown
        }
        case ValueRule::Kind::Text:
            return item.text.isEmpty() ? formattedEmpty(format) : Cell::ofText(item.text, internFormat(format));
        case ValueRule::Kind::Automatic:
            format.numberFormat = rule.numberFormat;
            return cellFromText(item.text, format);
        }
        return item.text.isEmpty() ? formattedEmpty(format) : Cell::ofText(item.text, internFormat(format));
    }

    static Cell formattedEmpty(const CellFormat &format)
    {
        Cell c;
        c.format = internFormat(format);
        return c;
    }

    // --- Text outside tables ------------------------------------------------------------------

    void emitRow(const TextItem &item)
    {
        if (m_nextRow >= kMaxRows)
            tooLarge("rows");
        if (!item.text.isEmpty()) {
            m_sheet.setCell(m_nextRow, 0, makeCell(item, CellFormat(), ValueRule()));
            if (!item.link.isEmpty())
                m_sheet.setHyperlink(m_nextRow, 0, item.link);
        }
        ++m_nextRow;
    }

    void flushFlow()
    {
        if (m_flow.isEmpty())
            return;
        for (const TextBuilder::Line &line : m_flow.takeLines())
            emitRow({line.text, line.style.common(), line.link});
    }

    // --- Tables -------------------------------------------------------------------------------

    void placeTable(const GumboNode *table)
    {
        const std::unique_ptr<Grid> grid = buildGrid(table, 0, RunStyle(), {});
        measure(*grid);
        if (std::int64_t(m_nextRow) + grid->height > kMaxRows)
            tooLarge("rows");
        if (grid->width > kMaxColumns)
            tooLarge("columns");
        place(*grid, m_nextRow, 0);
        // Column widths the document gives apply to the sheet's columns.
        std::int64_t column = 0;
        for (std::int32_t c = 0; c < grid->columns; ++c) {
            if (grid->columnPixels[size_t(c)] > 0 && column < kMaxColumns) {
                const double current = m_sheet.columnWidths().count(std::int32_t(column))
                    ? m_sheet.columnWidths().at(std::int32_t(column)) : 0;
                m_sheet.setColumnWidth(std::int32_t(column), std::max(current, grid->columnPixels[size_t(c)]));
            }
            column += grid->columnWidths[size_t(c)];
        }
        m_nextRow = std::int32_t(m_nextRow + grid->height);
    }

    std::unique_ptr<Grid> buildGrid(const GumboNode *table, int depth, const RunStyle &outerStyle,
                                    std::vector<const GumboNode *> ancestors)
    {
        auto grid = std::make_unique<Grid>();
        const bool tableIsText = hasAttribute(table, "x:str");
        const RunStyle tableStyle = runStyleOf(table, outerStyle);
        ancestors.push_back(table);

        // Rows by section: a rowspan never reaches past the end of its section.
        struct Section
        {
            const GumboNode *element;
            std::vector<const GumboNode *> rows;
        };
        std::vector<Section> sections;
        Section loose{table, {}};
        std::vector<double> colPixels;
        const auto addColumns = [&](const GumboNode *col) {
            const QString spanText = attribute(col, "span");
            const int span = std::clamp(spanText.isEmpty() ? 1 : spanText.toInt(), 1, kMaxColspan);
            std::optional<double> width = parsePixels(declarationsOf(col).value(QStringLiteral("width")));
            if (!width)
                width = parsePixels(attribute(col, "width"));
            for (int i = 0; i < span && colPixels.size() < size_t(kMaxColumns); ++i)
                colPixels.push_back(width.value_or(0));
        };
        for (unsigned i = 0; i < childrenOf(table).length; ++i) {
            const GumboNode *c = child(table, i);
            if (!isElement(c) || isHidden(c))
                continue;
            switch (c->v.element.tag) {
            case GUMBO_TAG_CAPTION: {
                TextBuilder caption;
                collectText(c, caption, tableStyle, nullptr, depth);
                const TextBuilder::Line line = caption.takeAll();
                if (!line.text.isEmpty())
                    grid->caption = TextItem{line.text, line.style.common(), line.link};
                break;
            }
            case GUMBO_TAG_COLGROUP:
                for (unsigned k = 0; k < childrenOf(c).length; ++k) {
                    if (isElement(child(c, k), GUMBO_TAG_COL))
                        addColumns(child(c, k));
                }
                break;
            case GUMBO_TAG_COL:
                addColumns(c);
                break;
            case GUMBO_TAG_TR:
                loose.rows.push_back(c);
                break;
            case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT: {
                Section section{c, {}};
                for (unsigned k = 0; k < childrenOf(c).length; ++k) {
                    const GumboNode *row = child(c, k);
                    if (isElement(row, GUMBO_TAG_TR) && !isHidden(row))
                        section.rows.push_back(row);
                }
                sections.push_back(std::move(section));
                break;
            }
            default:
                break;
            }
        }
        if (!loose.rows.empty())
            sections.push_back(std::move(loose));

        for (const Section &section : sections) {
            const auto sectionRows = std::int32_t(std::min<size_t>(section.rows.size(), size_t(kMaxRows)));
            std::vector<std::int32_t> coveredUntil; // per column: first section row not covered from above
            std::vector<const GumboNode *> rowAncestors = ancestors;
            if (section.element != table)
                rowAncestors.push_back(section.element);
            for (std::int32_t r = 0; r < sectionRows; ++r) {
                const GumboNode *row = section.rows[size_t(r)];
                std::vector<const GumboNode *> cellAncestors = rowAncestors;
                cellAncestors.push_back(row);
                const BoxFormat rowBox = inheritedBox(cellAncestors);
                const RunStyle rowStyle = runStyleOf(row, tableStyle);
                std::int32_t column = 0;
                for (unsigned i = 0; i < childrenOf(row).length; ++i) {
                    const GumboNode *cell = child(row, i);
                    if (!isElement(cell) || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH)
                        || isHidden(cell))
                        continue;
                    while (size_t(column) < coveredUntil.size() && coveredUntil[size_t(column)] > r)
                        ++column;
                    if (column >= kMaxColumns)
                        tooLarge("columns");
                    GridCell placed;
                    placed.row = grid->rows + r;
                    placed.column = column;
                    placed.columnSpan = std::min(std::max(1, spanAttribute(cell, "colspan", 1, kMaxColspan)),
                                                 kMaxColumns - column);
                    int rowSpan = spanAttribute(cell, "rowspan", 1, kMaxRowspan);
                    if (rowSpan == 0 || rowSpan > sectionRows - r)
                        rowSpan = sectionRows - r;
                    placed.rowSpan = rowSpan;
                    placed.format = cellFormatOf(cell, rowBox);
                    placed.rule = valueRuleOf(cell, tableIsText);
                    placed.items = cellItems(cell, runStyleOf(cell, rowStyle), depth, cellAncestors);
                    if (placed.columnSpan == 1) {
                        std::optional<double> width = parsePixels(declarationsOf(cell).value(QStringLiteral("width")));
                        if (!width)
                            width = parsePixels(attribute(cell, "width"));
                        if (width) {
                            if (colPixels.size() <= size_t(column))
                                colPixels.resize(size_t(column) + 1, 0);
                            colPixels[size_t(column)] = std::max(colPixels[size_t(column)], *width);
                        }
                    }
                    if (coveredUntil.size() < size_t(column + placed.columnSpan))
                        coveredUntil.resize(size_t(column + placed.columnSpan), 0);
                    std::fill(coveredUntil.begin() + column, coveredUntil.begin() + column + placed.columnSpan,
                              r + rowSpan);
                    grid->columns = std::max(grid->columns, column + placed.columnSpan);
                    column += placed.columnSpan;
                    grid->cells.push_back(std::move(placed));
                }
            }
            grid->rows += sectionRows;
        }
        colPixels.resize(size_t(grid->columns), 0);
        grid->columnPixels = std::move(colPixels);
        return grid;
    }

    static int spanAttribute(const GumboNode *cell, const char *name, int defaultValue, int maximum)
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

    // The text of an element and what is inside it, styled; a table met on the way is laid out
    // as an item of its own when `items` takes them and the nesting allows it, else read as text.
    void collectText(const GumboNode *root, TextBuilder &builder, const RunStyle &base, Items *items,
                     int depth, const std::vector<const GumboNode *> &ancestors = {})
    {
        QVarLengthArray<RunStyle, 16> styles{base};
        QVarLengthArray<QString, 16> links{QString()};
        int preDepth = 0;
        const auto flushInto = [&] {
            if (!items || builder.isEmpty())
                return;
            const TextBuilder::Line line = builder.takeAll();
            if (!line.text.isEmpty())
                items->push_back({TextItem{line.text, line.style.common(), line.link}, nullptr});
        };
        walk(
            root,
            [&](const GumboNode *element) {
                if (isHidden(element))
                    return false;
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_TABLE && items && depth + 1 <= kMaxNestedTables) {
                    flushInto();
                    std::vector<const GumboNode *> inner = ancestors;
                    inner.push_back(root);
                    items->push_back({std::nullopt, buildGrid(element, depth + 1, styles.back(), inner)});
                    return false;
                }
                if (tag == GUMBO_TAG_BR)
                    builder.lineBreak();
                else if (isBlock(tag))
                    builder.blockBoundary();
                else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                    builder.appendText(u" ");
                if (tag == GUMBO_TAG_PRE)
                    ++preDepth;
                styles.push_back(runStyleOf(element, styles.back()));
                links.push_back(linkOf(element, links.back()));
                return true;
            },
            [&](const GumboNode *text) {
                const QString t = utf8(text->v.text.text);
                if (preDepth > 0)
                    builder.appendPreformatted(t, styles.back(), links.back());
                else
                    builder.appendText(t, styles.back(), links.back());
            },
            [&](const GumboNode *element) {
                const GumboTag tag = element->v.element.tag;
                if (tag == GUMBO_TAG_PRE)
                    --preDepth;
                if (isBlock(tag))
                    builder.blockBoundary();
                styles.pop_back();
                links.pop_back();
            });
        flushInto();
    }

    Items cellItems(const GumboNode *cell, const RunStyle &style, int depth,
                                const std::vector<const GumboNode *> &ancestors)
    {
        Items items;
        TextBuilder builder;
        collectText(cell, builder, style, &items, depth, ancestors);
        return items;
    }

    // --- Measuring and placing ----------------------------------------------------------------

    static std::int64_t itemsHeight(const Items &items)
    {
        std::int64_t h = 0;
        for (const Item &item : items)
            h += item.grid ? item.grid->height : 1;
        return std::max<std::int64_t>(h, 1);
    }

    static std::int64_t itemsWidth(const Items &items)
    {
        std::int64_t w = 1;
        for (const Item &item : items) {
            if (item.grid)
                w = std::max(w, item.grid->width);
        }
        return w;
    }

    // Sizes every logical row and column so that each cell's content fits its area; nested
    // grids first. Nesting is bounded, so is this recursion.
    static void measure(Grid &grid)
    {
        for (GridCell &cell : grid.cells) {
            for (Item &item : cell.items) {
                if (item.grid)
                    measure(*item.grid);
            }
        }
        grid.rowHeights.assign(size_t(grid.rows), 1);
        grid.columnWidths.assign(size_t(grid.columns), 1);
        // Cells of one row or column first, then spanning cells, which add what they still lack
        // to the last row or column they span.
        for (int pass = 0; pass < 2; ++pass) {
            for (const GridCell &cell : grid.cells) {
                if ((pass == 0) == (cell.rowSpan == 1))
                    grow(grid.rowHeights, cell.row, cell.rowSpan, itemsHeight(cell.items));
                if ((pass == 0) == (cell.columnSpan == 1))
                    grow(grid.columnWidths, cell.column, cell.columnSpan, itemsWidth(cell.items));
            }
        }
        grid.height = total(grid.rowHeights, grid.caption ? 1 : 0, kMaxRows);
        grid.width = total(grid.columnWidths, 0, kMaxColumns);
    }

    static void grow(std::vector<std::int64_t> &sizes, std::int32_t first, std::int32_t span, std::int64_t need)
    {
        std::int64_t have = 0;
        for (std::int32_t i = first; i < first + span; ++i)
            have += sizes[size_t(i)];
        if (need > have)
            sizes[size_t(first + span - 1)] += need - have;
    }

    // The sum of `sizes` after `start`, stopped just past `limit` so that it cannot overflow.
    static std::int64_t total(const std::vector<std::int64_t> &sizes, std::int64_t start, std::int64_t limit)
    {
        for (const std::int64_t size : sizes)
            start = std::min<std::int64_t>(start + size, limit + 1);
        return start;
    }

    void place(const Grid &grid, std::int64_t top, std::int64_t left)
    {
        if (top + grid.height > kMaxRows)
            tooLarge("rows");
        if (left + grid.width > kMaxColumns)
            tooLarge("columns");
        if (grid.caption) {
            writeItem(*grid.caption, CellFormat(), ValueRule(), top, left);
            ++top;
        }
        std::vector<std::int64_t> rowStart(size_t(grid.rows) + 1, 0);
        for (std::int32_t r = 0; r < grid.rows; ++r)
            rowStart[size_t(r) + 1] = rowStart[size_t(r)] + grid.rowHeights[size_t(r)];
        std::vector<std::int64_t> columnStart(size_t(grid.columns) + 1, 0);
        for (std::int32_t c = 0; c < grid.columns; ++c)
            columnStart[size_t(c) + 1] = columnStart[size_t(c)] + grid.columnWidths[size_t(c)];

        for (const GridCell &cell : grid.cells) {
            const auto r0 = std::int32_t(top + rowStart[size_t(cell.row)]);
            const auto r1 = std::int32_t(top + rowStart[size_t(cell.row + cell.rowSpan)] - 1);
            const auto c0 = std::int32_t(left + columnStart[size_t(cell.column)]);
            const auto c1 = std::int32_t(left + columnStart[size_t(cell.column + cell.columnSpan)] - 1);
            const bool hasGrid = std::any_of(cell.items.begin(), cell.items.end(), [](const Item &i) { return bool(i.grid); });
            if (!hasGrid) {
                // Text alone: the value in the top-left cell of an area merged as large as the cell.
                const TextItem empty;
                const TextItem &item = cell.items.empty() ? empty : *cell.items.front().text;
                writeItem(item, cell.format, cell.rule, r0, c0);
                if (r1 > r0 || c1 > c0)
                    m_sheet.addMerge({r0, c0, r1, c1});
                continue;
            }
            // A table inside: texts and tables stacked in the cell's area, each in its own cells.
            std::int64_t y = r0;
            for (const Item &item : cell.items) {
                if (item.grid) {
                    place(*item.grid, y, c0);
                    y += item.grid->height;
                } else {
                    writeItem(*item.text, cell.format, ValueRule(), std::int32_t(y), c0);
                    ++y;
                }
            }
        }
    }

    void writeItem(const TextItem &item, const CellFormat &format, const ValueRule &rule, std::int64_t row,
                   std::int64_t column)
    {
        const Cell cell = makeCell(item, format, rule);
        if (cell.isUsed())
            m_sheet.setCell(std::int32_t(row), std::int32_t(column), cell);
        if (!item.link.isEmpty())
            m_sheet.setHyperlink(std::int32_t(row), std::int32_t(column), item.link);
    }

    SheetModel &m_sheet;
    QHash<QString, Declarations> m_classRules;
    TextBuilder m_flow;
    std::int32_t m_nextRow = 0;
};

// The class rules of every <style> element of the document.
QHash<QString, Declarations> styleSheetsOf(const GumboNode *root)
{
    QString sheets;
    walk(
        root,
        [&](const GumboNode *element) {
            if (element->v.element.tag != GUMBO_TAG_STYLE)
                return true;
            for (unsigned i = 0; i < childrenOf(element).length; ++i) {
                const GumboNode *text = child(element, i);
                if (text->type == GUMBO_NODE_TEXT || text->type == GUMBO_NODE_WHITESPACE || text->type == GUMBO_NODE_CDATA)
                    sheets += QString::fromUtf8(text->v.text.text) + u'\n';
            }
            return false;
        },
        [](const GumboNode *) {}, [](const GumboNode *) {});
    return sheets.isEmpty() ? QHash<QString, Declarations>() : parseClassRules(sheets);
}

} // namespace

void buildSheetFromHtml(const GumboInternalNode *root, SheetModel &sheet)
{
    Builder(sheet, styleSheetsOf(root)).build(root);
}

} // namespace spreadsheet
