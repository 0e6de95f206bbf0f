/*
 * Works out how each element of a parsed page looks and whether its content counts, for the sheet
 * reader. forDocument walks the tree once, joining the linked style sheets with the page's own
 * <style> blocks into one StyleSheet and noting whether an office suite saved the page. resolve
 * then reads each element through that sheet: the tag's own meaning, one pass over its attributes,
 * the cascade's declarations (turned into an ElementStyle once per cascade id and cached), and the
 * rules for hiding. runStyle lets an element's text style override only what it sets, so callers
 * fold it down from the outer element.
 */
#include "spreadsheet/html/style_resolver.h"

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/media_query.h"
#include "spreadsheet/model/cell.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace spreadsheet {

using namespace html;

namespace {

// Whether `element` stands inside a <ruby> (within a few levels: readings sit just below it).
bool insideRuby(const html::Node *element)
{
    // Only eight ancestors are looked at: an <rt> deeper than that below a <ruby> counts as
    // outside it, and its text is kept.
    const html::Node *node = element->parent;
    for (int level = 0; node && level < 8; ++level, node = node->parent) {
        if (html::isElement(node, GUMBO_TAG_RUBY))
            return true;
    }
    return false;
}

bool hiddenByTag(const html::Node *element)
{
    // These tags hide their whole content whatever the style sheets say, so resolve returns before
    // reading any attribute.
    switch (element->tag()) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TITLE:
        return true;
    // A phonetic guide (and the parentheses for readers without ruby) is a reading of the text,
    // not text of the cell; a browser draws it apart, above the text.
    case GUMBO_TAG_RT: case GUMBO_TAG_RP: case GUMBO_TAG_RTC:
        // An <rt>, <rp> or <rtc> outside a <ruby> is ordinary text and stays.
        return insideRuby(element);
    default:
        return false;
    }
}

// What the tag alone says about its text.
void applyTag(const html::Node *element, ElementStyle &style)
{
    switch (element->tag()) {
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
    default:
        break;
    }
}

void applyFont(const Declarations &d, ElementStyle &style)
{
    if (const auto weight = d.constFind(QStringLiteral("font-weight")); weight != d.cend()) {
        const QString w = weight->toLower();
        bool numeric = false;
        const int n = w.toInt(&numeric);
        // A number decides by threshold: "700" is bold, "500" is not. Of the words only "bold" and
        // "bolder" count, so "normal" or "lighter" sets bold to false, and resolve then keeps that
        // false even on a <b>.
        style.bold = numeric ? n >= 600 : (w == QLatin1String("bold") || w == QLatin1String("bolder"));
    }
    if (const auto fontStyle = d.constFind(QStringLiteral("font-style")); fontStyle != d.cend())
        style.italic = fontStyle->contains(QLatin1String("italic"), Qt::CaseInsensitive)
            || fontStyle->contains(QLatin1String("oblique"), Qt::CaseInsensitive);
    // Both properties are read in this order, so when both are declared text-decoration-line
    // decides.
    for (const char *property : {"text-decoration", "text-decoration-line"}) {
        if (const auto decoration = d.constFind(QLatin1String(property)); decoration != d.cend())
            style.underline = decoration->contains(QLatin1String("underline"), Qt::CaseInsensitive);
    }
    if (const auto color = d.constFind(QStringLiteral("color")); color != d.cend()) {
        if (const auto c = parseColor(*color))
            style.color = *c;
    }
}

std::optional<HAlign> alignmentFrom(QStringView a)
{
    // Example: " Center " is trimmed and lowered to "center" and gives Center; "justify" (seven
    // letters) is the longest word that fits the buffer.
    a = a.trimmed();
    const auto ascii = [](QStringView v) {
        return std::all_of(v.begin(), v.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    QString lowered; // only for a value beyond ASCII, lowered as QString::toLower lowers it
    // A value beyond ASCII is lowered first, so that one lowering to ASCII letters is still
    // compared; whatever is still beyond ASCII, or eight letters or more, gives nothing.
    if (!ascii(a)) {
        lowered = a.toString().toLower();
        a = lowered;
    }
    char letters[8];
    if (a.size() >= qsizetype(sizeof letters) || !ascii(a))
        return std::nullopt;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char c = char(a[i].unicode());
        letters[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
    const std::string_view word(letters, size_t(a.size()));
    if (word == "left" || word == "start")
        return HAlign::Left;
    if (word == "center" || word == "middle")
        return HAlign::Center;
    if (word == "right" || word == "end")
        return HAlign::Right;
    if (word == "justify")
        return HAlign::Justify;
    return std::nullopt;
}

void applySpreadsheetMarkup(const Declarations &d, ElementStyle &style)
{
    // value() gives an empty text when the property is absent, so the format is always
    // overwritten.
    style.msoNumberFormat = d.value(QStringLiteral("mso-number-format"));
    if (const auto repeat = d.constFind(QStringLiteral("mso-xlrowspan")); repeat != d.cend())
        style.rowRepeat = std::clamp(repeat->toInt(), 1, kMaxRows);
    if (const auto ignore = d.constFind(QStringLiteral("mso-ignore")); ignore != d.cend()) {
        style.ignoreColspan = ignore->contains(QLatin1String("colspan"), Qt::CaseInsensitive);
        style.ignoreRowspan = ignore->contains(QLatin1String("rowspan"), Qt::CaseInsensitive);
    }
}

// What the declarations alone say, before the element's attributes have their say.
StyleResolver::Declared declaredStyle(const Declarations &d)
{
    StyleResolver::Declared declared;
    ElementStyle &style = declared.style;
    const QString display = d.value(QStringLiteral("display")).trimmed().toLower();
    // display is read before the empty check, so an element without declarations still gets
    // displayNone false.
    declared.displayNone = display == QLatin1String("none");
    if (d.isEmpty())
        return declared;
    static const QStringList blocks = {"block", "list-item", "flex", "grid", "table", "flow-root", "table-caption"};
    static const QStringList inlines = {"inline", "inline-block", "inline-flex", "inline-grid", "inline-table", "contents"};
    if (const auto visibility = d.constFind(QStringLiteral("visibility")); visibility != d.cend()) {
        const QString v = visibility->trimmed().toLower();
        if (v == QLatin1String("hidden") || v == QLatin1String("collapse"))
            style.visible = false;
        else if (v == QLatin1String("visible"))
            style.visible = true;
    }
    if (const auto whiteSpace = d.constFind(QStringLiteral("white-space")); whiteSpace != d.cend()) {
        const QString w = whiteSpace->trimmed().toLower();
        if (w == QLatin1String("pre") || w == QLatin1String("pre-wrap") || w == QLatin1String("break-spaces"))
            style.whiteSpace = WhiteSpace::Preserve;
        else if (w == QLatin1String("pre-line"))
            style.whiteSpace = WhiteSpace::PreserveLines;
        else if (w == QLatin1String("normal") || w == QLatin1String("nowrap"))
            style.whiteSpace = WhiteSpace::Collapse;
    }
    if (blocks.contains(display))
        style.block = true;
    else if (inlines.contains(display))
        style.block = false;
    applyFont(d, style);
    applySpreadsheetMarkup(d, style);
    for (const char *property : {"background-color", "background"}) {
        // background-color is tried first; background is read only when it gave no fill. In
        // either, the first space-separated word parseColor accepts is the fill, so "url(x.png)
        // #ff0000" can give the colour after the image.
        if (const auto value = d.constFind(QLatin1String(property)); value != d.cend() && !style.box.fill) {
            for (const QString &part : value->split(u' ', Qt::SkipEmptyParts)) {
                if ((style.box.fill = parseColor(part)))
                    break;
            }
        }
    }
    // A value CSS does not know (Excel's "general") is ignored, as browsers ignore it.
    style.box.align = alignmentFrom(d.value(QStringLiteral("text-align")));
    style.widthPixels = parsePixels(d.value(QStringLiteral("width")));
    return declared;
}

// The attributes an element's style reads, each the value of the first attribute of its name
// (names compared ignoring case) or null when there is none. They are found in one pass over the
// element's attributes: a cell a spreadsheet saved carries several, and looking each name up on
// its own went over them all a dozen times.
enum class StyleAttribute { Hidden, Style, Color, Href, Bgcolor, Align, Width, XNum, XBool, XStr, SdVal, SdNum, Count };

class StyleAttributes
{
public:
    explicit StyleAttributes(const html::Node *element)
    {
        // In the order of StyleAttribute.
        static constexpr QByteArrayView kNames[] = {"hidden", "style", "color", "href",  "bgcolor", "align",
                                                    "width",  "x:num", "x:bool", "x:str", "sdval",  "sdnum"};
        static_assert(std::size(kNames) == size_t(StyleAttribute::Count));
        // The list ends at the first attribute without a name. The size and first-byte checks
        // reject most names before the full comparison.
        for (const html::Attribute *a = element->attributes; a && a->name; ++a) {
            const QByteArrayView name(a->name);
            for (size_t k = 0; k < std::size(kNames); ++k) {
                // The parsers write names in lower case.
                if (name.size() == kNames[k].size() && name.front() == kNames[k].front() && name == kNames[k]
                    && !m_values[k]) {
                    m_values[k] = a->value;
                    break;
                }
            }
        }
    }
    const char *operator[](StyleAttribute which) const { return m_values[size_t(which)]; }
    QString text(StyleAttribute which) const { return QString::fromUtf8((*this)[which]); }
    std::optional<QString> optionalText(StyleAttribute which) const
    {
        return (*this)[which] ? std::optional<QString>(text(which)) : std::nullopt;
    }

private:
    std::array<const char *, size_t(StyleAttribute::Count)> m_values{};
};


// Whether `element` says that a spreadsheet or office suite saved the page: the spreadsheet
// namespace on <html>, or a ProgId or Generator meta naming one.
bool marksOfficePage(const html::Node *element)
{
    const GumboTag tag = element->tag();
    if (tag == GUMBO_TAG_HTML) {
        for (const html::Attribute *a = element->attributes; a && a->name; ++a) {
            // Any attribute of <html> whose value is the spreadsheet namespace counts, whatever
            // its prefix.
            if (QByteArrayView(a->value).trimmed().compare("urn:schemas-microsoft-com:office:excel", Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    if (tag != GUMBO_TAG_META)
        return false;
    const QString name = attribute(element, "name").trimmed();
    const QString content = attribute(element, "content").trimmed();
    // ProgId must start with "Excel."; Generator need only contain a suite's name anywhere.
    if (name.compare(QLatin1String("ProgId"), Qt::CaseInsensitive) == 0)
        return content.startsWith(QLatin1String("Excel."), Qt::CaseInsensitive);
    if (name.compare(QLatin1String("Generator"), Qt::CaseInsensitive) == 0) {
        for (const char *suite : {"Microsoft Excel", "LibreOffice", "OpenOffice", "StarOffice", "Gnumeric"}) {
            if (content.contains(QLatin1String(suite), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool isTablePart(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_TABLE: case GUMBO_TAG_TR: case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TD: case GUMBO_TAG_TH: case GUMBO_TAG_COL: case GUMBO_TAG_COLGROUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only what the element sets replaces the outer value; an unset field is inherited unchanged.
RunStyle ElementStyle::runStyle(RunStyle outer) const
{
    if (bold)
        outer.bold = *bold;
    if (italic)
        outer.italic = *italic;
    if (underline)
        outer.underline = *underline;
    if (color)
        outer.color = *color;
    if (whiteSpace)
        outer.whiteSpace = *whiteSpace;
    return outer;
}

StyleResolver StyleResolver::forDocument(const html::Node *root, const QString &linkedSheets)
{
    // The linked sheets come first in the text, then each <style> block in document order.
    QString sheets = linkedSheets.isEmpty() ? QString() : linkedSheets + u'\n';
    bool officePage = false;
    walk(
        root,
        [&](const html::Node *element) {
            officePage = officePage || marksOfficePage(element);
            if (element->tag() != GUMBO_TAG_STYLE)
                return true;
            // A <style> whose media list does not apply to a desktop screen is not read at all.
            if (hasAttribute(element, "media") && !appliesToDesktopScreen(attribute(element, "media")))
                return false; // a style sheet for print, or for another screen
            for (unsigned i = 0; i < childrenOf(element).length; ++i) {
                const html::Node *text = child(element, i);
                if (html::isText(text))
                    sheets += QString::fromUtf8(text->text) + u'\n';
            }
            // A <style>'s text is read here, and walk is not asked to descend into it.
            return false;
        },
        [](const html::Node *) {}, [](const html::Node *) {});
    return StyleResolver(sheets.isEmpty() ? StyleSheet() : StyleSheet::parse(sheets), officePage);
}

const StyleResolver::Declared &StyleResolver::declaredFor(const StyleSheet::Cascade &cascade) const
{
    // A cascade without an id is not cached: its result lives in m_uncached, which the next such
    // call overwrites, so the returned reference holds only until then.
    if (cascade.id < 0) {
        m_uncached = declaredStyle(cascade.declarations);
        return m_uncached;
    }
    // The cache grows to the highest id seen; each entry is computed on its first use.
    if (m_declared.size() <= size_t(cascade.id))
        m_declared.resize(size_t(cascade.id) + 1);
    std::optional<Declared> &known = m_declared[size_t(cascade.id)];
    if (!known)
        known = declaredStyle(cascade.declarations);
    return *known;
}

ElementStyle StyleResolver::resolve(const html::Node *element) const
{
    ElementStyle tagged;
    const GumboTag tag = element->tag();
    if (hiddenByTag(element)) {
        tagged.hidden = true;
        return tagged;
    }
    applyTag(element, tagged);
    // An element without attributes, to which no sheet rule can apply without them, keeps only
    // what its tag says; this skips the attribute pass and the cascade.
    if (!element->attributes && !m_sheet.appliesWithoutAttributes(tag))
        return tagged; // most elements: nothing more to read
    using enum StyleAttribute;
    const StyleAttributes attributes(element);
    const bool hiddenAttribute = attributes[Hidden] != nullptr;
    const bool tablePart = isTablePart(tag);
    // A hidden attribute drops the element at once unless it is part of a table or holds one;
    // those go on so that their rows can be kept as hidden rows.
    if (hiddenAttribute && !tablePart && !holdsElement(element, GUMBO_TAG_TABLE)) {
        tagged.hidden = true;
        return tagged;
    }
    const Declared &declared = declaredFor(m_sheet.cascade(element, attributes.text(Style)));
    // Table data the page hides is kept (as hidden rows); other hidden content only where an
    // office suite saved the page. The look for a table below runs only for hidden elements.
    const bool hidesTable = hiddenAttribute
        || (tablePart ? declared.displayNone || declared.style.visible == false
                      : declared.displayNone && holdsElement(element, GUMBO_TAG_TABLE));
    if (declared.displayNone && !m_officePage && !hidesTable) {
        tagged.hidden = true;
        return tagged;
    }
    // Style sheets first; what the tag and the attributes say where they say nothing.
    ElementStyle style = declared.style;
    style.collapsed = declared.displayNone || hidesTable;
    style.keptHidden = hidesTable;
    style.officePage = m_officePage;
    // Declared values win, even false ones; the tag fills in only what the declarations leave
    // unset.
    for (auto member : {&ElementStyle::bold, &ElementStyle::italic, &ElementStyle::underline}) {
        if (!(style.*member))
            style.*member = tagged.*member;
    }
    // The color attribute is read only on <font>, and only when no sheet gave a colour.
    if (tag == GUMBO_TAG_FONT && !style.color)
        style.color = parseColor(attributes.text(Color));
    if (tag == GUMBO_TAG_A)
        style.link = attributes.text(Href).trimmed(); // kept as the cell's link, never fetched
    if (!style.box.fill && attributes[Bgcolor])
        style.box.fill = parseColor(attributes.text(Bgcolor));
    if (!style.box.align && attributes[Align])
        style.box.align = alignmentFrom(attributes.text(Align));
    if (!style.widthPixels && attributes[Width])
        style.widthPixels = parsePixels(attributes.text(Width));
    // The cell-value attributes come from the attributes alone and are set on every resolve, empty
    // or null when the element has none.
    style.xNum = attributes.optionalText(XNum);
    style.xBool = attributes.optionalText(XBool);
    style.xStr = attributes[XStr] != nullptr;
    style.sdVal = attributes.optionalText(SdVal);
    style.sdNum = attributes.text(SdNum);
    return style;
}

} // namespace spreadsheet
