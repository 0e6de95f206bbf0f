#include "spreadsheet/html/nesting_limit.h"

#include "spreadsheet/html/short_name_cache.h"

#include <gumbo.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

namespace {

// What the guard needs to know of an element, by its name.
enum Kind : std::uint8_t {
    // Never holds others, or its end tag is implied by what follows: it does not deepen the
    // nesting the way an element waiting for its end tag does.
    Shallow = 1,
    // Its content is text up to its end tag.
    RawText = 2,
    // A formatting element: its end tag closes it alone, and the blocks opened inside it stay open
    // (the parser moves them out).
    Formatting = 4,
    // Stops an end tag of another name on its way down the open elements: the parser then
    // ignores the end tag.
    Special = 8,
};

// Names are looked up once per tag, through the parser's own table of tag names.
std::uint8_t kindOf(std::string_view name)
{
    static const auto kinds = [] {
        std::array<std::uint8_t, GUMBO_TAG_LAST + 1> table{};
        const auto mark = [&](std::initializer_list<const char *> names, Kind kind) {
            for (const char *n : names)
                table[gumbo_tagn_enum(n, std::strlen(n))] |= kind;
        };
        mark({"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
              "wbr", "p", "li", "dt", "dd", "td", "th", "tr", "thead", "tbody", "tfoot", "option", "optgroup",
              "colgroup", "caption", "rb", "rt", "rp", "html", "head", "body", "frame", "keygen", "basefont",
              "bgsound"},
             Shallow);
        mark({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"}, RawText);
        mark({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
             Formatting);
        mark({"address", "applet", "article", "aside", "blockquote", "button", "center", "details", "dir", "div",
              "dl", "fieldset", "figcaption", "figure", "footer", "form", "frameset", "h1", "h2", "h3", "h4", "h5",
              "h6", "header", "hgroup", "listing", "main", "marquee", "menu", "nav", "object", "ol", "pre",
              "section", "select", "summary", "table", "template", "ul", "svg", "math"},
             Special);
        table[GUMBO_TAG_UNKNOWN] = 0;
        return table;
    }();
    const GumboTag tag = gumbo_tagn_enum(name.data(), unsigned(name.size()));
    if (tag == GUMBO_TAG_UNKNOWN)
        return name == "dialog" ? Special : 0; // a block the parser's table does not name
    return kinds[tag];
}


bool isNameChar(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == ':'; }

char lowered(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

struct Open
{
    std::string name;
    std::uint8_t kind;
    bool kept;
};

// What the scan of one tag after its name found.
struct TagEnd
{
    qsizetype end = 0;          // just past the '>'
    qsizetype attributesCut = -1; // where attributes past the limit start, or -1
    qsizetype closeAt = 0;      // where the '>' (or the '/>') stands
    bool selfClosing = false;
};

// Reads attributes as the tokenizer does: a name, then an optional value, quoted or not.
TagEnd scanTag(const char *data, qsizetype size, qsizetype i, int maxAttributes)
{
    TagEnd tag;
    int attributes = 0;
    for (;;) {
        while (i < size && (isHtmlSpace(data[i]) || data[i] == '/')) {
            tag.selfClosing = data[i] == '/';
            ++i;
        }
        if (i >= size || data[i] == '>')
            break;
        tag.selfClosing = false;
        if (++attributes > maxAttributes && tag.attributesCut < 0)
            tag.attributesCut = i;
        ++i; // a name's first character may be anything but space, '/' and '>'
        while (i < size && !isHtmlSpace(data[i]) && data[i] != '/' && data[i] != '>' && data[i] != '=')
            ++i;
        while (i < size && isHtmlSpace(data[i]))
            ++i;
        if (i >= size || data[i] != '=')
            continue;
        ++i;
        while (i < size && isHtmlSpace(data[i]))
            ++i;
        if (i < size && (data[i] == '"' || data[i] == '\'')) {
            const char *close = static_cast<const char *>(std::memchr(data + i + 1, data[i], size_t(size - i - 1)));
            i = close ? (close - data) + 1 : size;
        } else {
            while (i < size && !isHtmlSpace(data[i]) && data[i] != '>')
                ++i;
        }
    }
    tag.closeAt = i;
    tag.end = i < size ? i + 1 : size;
    if (tag.selfClosing && tag.closeAt > 0 && data[tag.closeAt - 1] == '/')
        tag.closeAt -= 1;
    return tag;
}

class Guard
{
public:
    Guard(const QByteArray &utf8, int maxDepth, int maxAttributes)
        : m_utf8(utf8), m_data(utf8.constData()), m_size(utf8.size()), m_maxDepth(maxDepth),
          m_maxAttributes(maxAttributes)
    {
    }

    // Tables whose tag was dropped: their rows and cells are read as text.
    int tablesFlattened() const { return m_tablesFlattened; }

    QByteArray run()
    {
        qsizetype i = 0;
        while (i < m_size) {
            const char *lt = static_cast<const char *>(std::memchr(m_data + i, '<', size_t(m_size - i)));
            if (!lt)
                break;
            i = tag(lt - m_data);
        }
        if (!m_dropping)
            return m_utf8;
        m_out.append(m_data + m_copiedUpTo, m_size - m_copiedUpTo);
        return m_out;
    }

private:
    // Reads the tag (or comment) at `start`; returns where reading goes on.
    qsizetype tag(qsizetype start)
    {
        qsizetype i = start + 1;
        if (i < m_size && m_data[i] == '!') { // comment, doctype, conditional comment
            const char *close = m_size - i >= 3 && std::strncmp(m_data + i, "!--", 3) == 0
                ? static_cast<const char *>(memmem(m_data + i, size_t(m_size - i), "-->", 3))
                : static_cast<const char *>(std::memchr(m_data + i, '>', size_t(m_size - i)));
            return close ? (close - m_data) + 1 : m_size;
        }
        const bool isEnd = i < m_size && m_data[i] == '/';
        if (isEnd)
            ++i;
        if (i >= m_size || !isAsciiLetter(m_data[i]))
            return i;
        const qsizetype nameStart = i;
        while (i < m_size && isNameChar(m_data[i]))
            ++i;
        m_name.assign(m_data + nameStart, size_t(i - nameStart));
        for (char &c : m_name)
            c = lowered(c);
        m_kind = cachedKindOf(m_name);
        const TagEnd scanned = scanTag(m_data, m_size, i, m_maxAttributes);
        if (isEnd) {
            endTag(start, scanned.end);
            return scanned.end;
        }
        const bool nests = !(m_kind & (RawText | Shallow)) && !scanned.selfClosing;
        if (nests && !startTag(start, scanned.end))
            return scanned.end; // dropped whole
        if (scanned.attributesCut >= 0)
            drop(scanned.attributesCut, scanned.closeAt);
        if (m_kind & RawText)
            return rawTextEnd(m_utf8, scanned.end, QByteArrayView(m_name.data(), qsizetype(m_name.size()))); // its end tag is read next
        return scanned.end;
    }

    // Opens an element; false when it nests too deep and its tag was dropped. Elements of text
    // (<span>, <font>, ...) stop short of the limit: old generated pages leave them open by the
    // hundred, and the room left above them keeps a later table a table.
    bool startTag(qsizetype start, qsizetype end)
    {
        const int limit = (m_kind & Special) ? m_maxDepth : m_maxDepth - m_maxDepth / 8;
        const bool keep = m_keptDepth < limit;
        m_open.push_back({m_name, m_kind, keep});
        if (keep) {
            ++m_keptDepth;
        } else {
            drop(start, end);
            m_tablesFlattened += m_name == "table" ? 1 : 0;
        }
        return keep;
    }

    // An end tag closes the nearest open element of its name (looking a bounded way down, so
    // that the scan stays linear). A formatting element closes alone; any other closes every
    // element opened after it, unless a block stands between, which makes the parser ignore it.
    void endTag(qsizetype start, qsizetype end)
    {
        if (m_kind & (Shallow | RawText))
            return;
        const bool formatting = m_kind & Formatting;
        const size_t lowest = m_open.size() > 64 ? m_open.size() - 64 : 0;
        for (size_t k = m_open.size(); k > lowest; --k) {
            const Open &candidate = m_open[k - 1];
            if (candidate.name != m_name) {
                if (!formatting && !(m_kind & Special) && (candidate.kind & Special))
                    return;
                continue;
            }
            const bool kept = candidate.kept;
            if (formatting) {
                m_keptDepth -= kept ? 1 : 0;
                m_open.erase(m_open.begin() + std::ptrdiff_t(k - 1));
            } else {
                for (size_t j = k - 1; j < m_open.size(); ++j)
                    m_keptDepth -= m_open[j].kept ? 1 : 0;
                m_open.resize(k - 1);
            }
            if (!kept)
                drop(start, end);
            return;
        }
    }

    std::uint8_t cachedKindOf(const std::string &name)
    {
        return m_known(name, kindOf);
    }

    // Leaves out the bytes from `from` to `to`.
    void drop(qsizetype from, qsizetype to)
    {
        if (!m_dropping) {
            m_out.reserve(m_size);
            m_dropping = true;
        }
        m_out.append(m_data + m_copiedUpTo, from - m_copiedUpTo);
        m_copiedUpTo = to;
    }

    const QByteArray &m_utf8;
    const char *m_data;
    const qsizetype m_size;
    const int m_maxDepth;
    const int m_maxAttributes;
    QByteArray m_out;           // made only once something is dropped
    qsizetype m_copiedUpTo = 0; // bytes of the input already in m_out
    bool m_dropping = false;
    std::vector<Open> m_open;
    int m_keptDepth = 0;
    int m_tablesFlattened = 0;
    std::string m_name;
    std::uint8_t m_kind = 0; // of the element m_name names
    ShortNameCache<std::uint8_t> m_known; // kinds by tag name
};

} // namespace

qsizetype rawTextEnd(QByteArrayView bytes, qsizetype from, QByteArrayView name)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    const qsizetype length = name.size();
    for (qsizetype i = from; i < size;) {
        const char *lt = static_cast<const char *>(std::memchr(data + i, '<', size_t(size - i)));
        if (!lt)
            return size;
        const qsizetype at = lt - data;
        if (at + 2 + length <= size && data[at + 1] == '/' && strncasecmp(data + at + 2, name.data(), size_t(length)) == 0
            && (at + 2 + length == size || isHtmlSpace(data[at + 2 + length]) || data[at + 2 + length] == '/'
                || data[at + 2 + length] == '>'))
            return at;
        i = at + 1;
    }
    return size;
}

QByteArray limitNesting(const QByteArray &utf8, int maxDepth, int maxAttributes)
{
    return Guard(utf8, maxDepth, maxAttributes).run();
}

LimitedHtml limitNestingCounted(const QByteArray &utf8, int maxDepth, int maxAttributes)
{
    Guard guard(utf8, maxDepth, maxAttributes);
    QByteArray bytes = guard.run();
    return {std::move(bytes), guard.tablesFlattened()};
}

} // namespace spreadsheet
