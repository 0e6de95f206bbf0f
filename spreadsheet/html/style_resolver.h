#pragma once
// What an element's tag, class, style and attributes say about how it and what it holds show,
// read once per element: the document's class rules first, then the inline style, as a browser
// cascades them.

#include "spreadsheet/html/css_style.h"
#include "spreadsheet/html/text_builder.h"
#include "spreadsheet/model/cell_format.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

struct GumboInternalNode;

namespace spreadsheet {

// The fill and alignment an element gives the cells inside it.
struct BoxFormat
{
    std::optional<std::int32_t> fill;
    std::optional<HAlign> align;
};

struct ElementStyle
{
    bool hidden = false;
    // What the element changes in the look of its text; unset where it says nothing.
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::int32_t> color;
    QString link; // an <a>'s href, trimmed; null for every other element
    BoxFormat box;
    std::optional<double> widthPixels; // from CSS width, else the width attribute
    QString msoNumberFormat;           // mso-number-format as written; empty when none
    // The spreadsheet attributes of a cell: x:num and x:bool values, x:str.
    std::optional<QString> xNum;
    std::optional<QString> xBool;
    bool xStr = false;

    // The look of the element's text, given the look of its parent's.
    RunStyle runStyle(RunStyle outer) const;
};

class StyleResolver
{
public:
    explicit StyleResolver(QHash<QString, Declarations> classRules = {}) : m_classRules(std::move(classRules)) {}
    // The class rules of `linkedSheets` (style sheets the document links to, already read), then
    // of every <style> element of the document below `root`, later rules winning.
    static StyleResolver forDocument(const GumboInternalNode *root, const QString &linkedSheets = QString());

    ElementStyle resolve(const GumboInternalNode *element) const;

private:
    Declarations declarationsOf(const GumboInternalNode *element) const;

    QHash<QString, Declarations> m_classRules;
};

} // namespace spreadsheet
