#pragma once
// What an element's tag, the document's style sheets, its inline style and its attributes say
// about how it and what it holds show, read once per element.
//
// Pages saved by a spreadsheet or office suite hide with display:none what does not fit a cell
// and the rows and columns the user hid: there such content is kept ("collapsed"). Elsewhere
// hidden content is left out, as a browser shows it, except table data: a hidden table, row,
// section, cell or column, or a hidden block that holds a table, is kept too and goes onto the
// sheet as hidden rows or columns, so that no table's data is lost to a style sheet that only
// meant to hide it for a while.

#include "spreadsheet/html/css_style.h"
#include "spreadsheet/html/style_sheet.h"
#include "spreadsheet/html/text_builder.h"
#include "spreadsheet/model/cell_format.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace spreadsheet::html {
struct Node;
}

namespace spreadsheet {

// The fill and alignment an element gives the cells inside it.
struct BoxFormat
{
    std::optional<std::int32_t> fill;
    std::optional<HAlign> align;
};

struct ElementStyle
{
    bool hidden = false;    // left out, with everything inside it
    bool collapsed = false; // display:none in an office suite's page: kept, shown hidden
    // Hidden by the page's styles but holding table data: kept as hidden rows or columns. Set
    // with `collapsed` on tables, their rows, sections, cells and columns, and on blocks that hold
    // a table.
    bool keptHidden = false;
    // Whether CSS display makes the element a block (a line of its own) or inline; unset where
    // the style says neither and the tag decides.
    std::optional<bool> block;
    // CSS visibility: invisible text takes its place in a browser but shows nothing, and what is
    // inside may show again; unset where the element inherits it.
    std::optional<bool> visible;
    // CSS white-space; unset where the element inherits it.
    std::optional<WhiteSpace> whiteSpace;
    // Spreadsheet markup of rows and cells: mso-xlrowspan (a row standing for that many equal
    // rows) and mso-ignore:colspan / rowspan (a span that only lets text overflow, not a merge).
    std::int32_t rowRepeat = 1;
    bool ignoreColspan = false;
    bool ignoreRowspan = false;
    // What the element changes in the look of its text; unset where it says nothing.
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::int32_t> color;
    QString link; // an <a>'s href, trimmed; null for every other element
    BoxFormat box;
    std::optional<double> widthPixels; // from CSS width, else the width attribute
    QString msoNumberFormat;           // mso-number-format as written; empty when none
    // The page was saved by a spreadsheet or office suite: a backslash in its mso- values is
    // followed by exactly four hex digits, as those programs write them.
    bool officePage = false;
    // The spreadsheet attributes of a cell: x:num and x:bool values, x:str.
    std::optional<QString> xNum;
    std::optional<QString> xBool;
    bool xStr = false;
    // An office suite's: sdval, the exact value, and sdnum, its languages and number format.
    std::optional<QString> sdVal;
    QString sdNum;

    // The look of the element's text, given the look of its parent's.
    RunStyle runStyle(RunStyle outer) const;
};

class StyleResolver
{
public:
    explicit StyleResolver(StyleSheet sheet = StyleSheet(), bool officePage = false)
        : m_sheet(std::move(sheet)), m_officePage(officePage)
    {
    }
    // The rules of `linkedSheets` (style sheets the document links to, already read), then of
    // every <style> element of the document below `root`, later rules winning; whether the
    // document was saved by a spreadsheet or office suite.
    static StyleResolver forDocument(const html::Node *root, const QString &linkedSheets = QString());

    ElementStyle resolve(const html::Node *element) const;

    // Whether a spreadsheet or office suite saved the page.
    bool isOfficePage() const { return m_officePage; }

    // What a cascade's declarations alone say about an element.
    struct Declared
    {
        bool displayNone = false;
        ElementStyle style;
    };

private:
    // Read once for each combination the style sheet tells apart.
    const Declared &declaredFor(const StyleSheet::Cascade &cascade) const;

    StyleSheet m_sheet;
    bool m_officePage;
    mutable std::vector<std::optional<Declared>> m_declared; // by cascade id
    mutable Declared m_uncached;
};

} // namespace spreadsheet
