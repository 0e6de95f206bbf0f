#include "spreadsheet/html/text_flow.h"

#include "spreadsheet/html/html_tree.h"

namespace spreadsheet {

using namespace html;

namespace {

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

} // namespace

void flowText(const html::Node *root, const StyleResolver &styles, const RunStyle &base, TextBuilder &builder,
              const TableHandler &onTable, Collapsed collapsed)
{
    // What each open element gives its text; most walks (one table cell) stay off the heap.
    QVarLengthArray<RunStyle, 16> looks{base};
    QVarLengthArray<QString, 16> links{QString()};
    QVarLengthArray<bool, 16> blocks{false}; // whether each open element is a block
    QVarLengthArray<bool, 16> visible{true}; // whether its text shows
    walk(
        root,
        [&](const html::Node *element) {
            const ElementStyle style = styles.resolve(element);
            if (style.hidden || (style.collapsed && !style.keptHidden && collapsed == Collapsed::LeaveOut))
                return false;
            const GumboTag tag = element->tag();
            // A hidden block that holds a table goes to the handler as a table does: what it
            // holds is kept, as hidden rows, never as text that shows.
            const bool hiddenHolder = style.keptHidden && tag != GUMBO_TAG_TR && tag != GUMBO_TAG_THEAD
                && tag != GUMBO_TAG_TBODY && tag != GUMBO_TAG_TFOOT && tag != GUMBO_TAG_TD && tag != GUMBO_TAG_TH
                && tag != GUMBO_TAG_COL && tag != GUMBO_TAG_COLGROUP;
            if ((tag == GUMBO_TAG_TABLE || hiddenHolder) && onTable(element, style, looks.back()))
                return false;
            const bool block = style.block.value_or(isBlock(tag));
            // A block made inline (menu items, mostly) stands apart from its neighbours by its
            // margins: a space keeps their words apart, as cells met as text are.
            const bool setApart = !block && isBlock(tag);
            if (tag == GUMBO_TAG_BR)
                builder.lineBreak();
            else if (block)
                builder.blockBoundary();
            else if (setApart || tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                builder.appendText(u" ");
            const bool preTag = tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING
                || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_PLAINTEXT;
            blocks.push_back(block);
            visible.push_back(style.visible.value_or(visible.back()));
            looks.push_back(style.runStyle(looks.back()));
            if (preTag && !style.whiteSpace)
                looks.back().whiteSpace = WhiteSpace::Preserve;
            // The outermost link wins: a link inside a link is not a link of its own.
            links.push_back(links.back().isEmpty() ? style.link : links.back());
            return true;
        },
        [&](const html::Node *text) {
            if (!visible.back())
                return;
            const QString t = QString::fromUtf8(text->text);
            switch (looks.back().whiteSpace) {
            case WhiteSpace::Preserve:
                builder.appendPreformatted(t, looks.back(), links.back());
                break;
            case WhiteSpace::PreserveLines: {
                const QStringList lines = t.split(u'\n');
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        builder.lineBreak();
                    builder.appendWholeText(lines[i], looks.back(), links.back());
                }
                break;
            }
            case WhiteSpace::Collapse:
                builder.appendWholeText(t, looks.back(), links.back());
                break;
            }
        },
        [&](const html::Node *element) {
            const GumboTag tag = element->tag();
            if (blocks.back())
                builder.blockBoundary();
            else if (isBlock(tag))
                builder.appendText(u" ");
            blocks.pop_back();
            visible.pop_back();
            looks.pop_back();
            links.pop_back();
        });
}

} // namespace spreadsheet
