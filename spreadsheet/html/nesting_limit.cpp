#include "spreadsheet/html/nesting_limit.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace spreadsheet {

namespace {

// Elements that never hold others, or whose end tags are implied by what follows: they do not
// deepen the nesting the way an element waiting for its end tag does.
bool isShallow(const std::string &name)
{
    static const std::unordered_set<std::string> names = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
        "wbr", "p", "li", "dt", "dd", "td", "th", "tr", "thead", "tbody", "tfoot", "option", "optgroup",
        "colgroup", "caption", "rb", "rt", "rp", "html", "head", "body", "frame", "keygen", "basefont", "bgsound",
    };
    return names.count(name) != 0;
}

// Elements whose content is text up to their end tag.
bool holdsRawText(const std::string &name)
{
    static const std::unordered_set<std::string> names = {"script",   "style",   "textarea", "title",    "xmp",
                                                          "iframe",   "noembed", "noframes", "plaintext"};
    return names.count(name) != 0;
}

struct Open
{
    std::string name;
    bool kept;
};

} // namespace

QByteArray limitNesting(const QByteArray &utf8, int maxDepth)
{
    const char *data = utf8.constData();
    const qsizetype size = utf8.size();
    QByteArray out;           // made only once a tag is dropped
    qsizetype copiedUpTo = 0; // bytes of `utf8` already in `out`
    bool dropping = false;
    std::vector<Open> open;
    int keptDepth = 0;

    const auto drop = [&](qsizetype from, qsizetype to) {
        if (!dropping) {
            out.reserve(size);
            dropping = true;
        }
        out.append(data + copiedUpTo, from - copiedUpTo);
        copiedUpTo = to;
    };

    std::string name;
    qsizetype i = 0;
    while (i < size) {
        const char *lt = static_cast<const char *>(std::memchr(data + i, '<', size_t(size - i)));
        if (!lt)
            break;
        const qsizetype start = lt - data;
        i = start + 1;
        if (i < size && data[i] == '!') { // comment, doctype, conditional comment
            const char *close = size - i >= 3 && std::strncmp(data + i, "!--", 3) == 0
                ? static_cast<const char *>(memmem(data + i, size_t(size - i), "-->", 3))
                : static_cast<const char *>(std::memchr(data + i, '>', size_t(size - i)));
            i = close ? (close - data) + 1 : size;
            continue;
        }
        const bool isEnd = i < size && data[i] == '/';
        if (isEnd)
            ++i;
        if (i >= size || !std::isalpha(static_cast<unsigned char>(data[i])))
            continue;
        name.clear();
        while (i < size && (std::isalnum(static_cast<unsigned char>(data[i])) || data[i] == '-' || data[i] == ':'))
            name.push_back(char(std::tolower(static_cast<unsigned char>(data[i++]))));
        // The end of the tag, quotes respected.
        char quote = 0;
        bool selfClosing = false;
        while (i < size && (quote || data[i] != '>')) {
            if (quote) {
                if (data[i] == quote)
                    quote = 0;
            } else if (data[i] == '"' || data[i] == '\'') {
                quote = data[i];
            }
            selfClosing = data[i] == '/';
            ++i;
        }
        const qsizetype end = i < size ? i + 1 : size;
        i = end;
        if (!isEnd && holdsRawText(name)) { // skip to the matching end tag
            const std::string closing = "</" + name;
            const char *next = static_cast<const char *>(memmem(data + i, size_t(size - i), closing.data(), closing.size()));
            i = next ? next - data : size;
            continue;
        }
        if (isShallow(name) || selfClosing)
            continue;
        if (!isEnd) {
            const bool keep = keptDepth < maxDepth;
            open.push_back({name, keep});
            if (keep)
                ++keptDepth;
            else
                drop(start, end);
            continue;
        }
        // An end tag closes the nearest open element of its name (looking a bounded way down,
        // so that the scan stays linear), and every element opened after it.
        const size_t lowest = open.size() > 64 ? open.size() - 64 : 0;
        for (size_t k = open.size(); k > lowest; --k) {
            if (open[k - 1].name != name)
                continue;
            const bool kept = open[k - 1].kept;
            for (size_t j = k - 1; j < open.size(); ++j)
                keptDepth -= open[j].kept ? 1 : 0;
            open.resize(k - 1);
            if (!kept)
                drop(start, end);
            break;
        }
    }
    if (!dropping)
        return utf8;
    out.append(data + copiedUpTo, size - copiedUpTo);
    return out;
}

} // namespace spreadsheet
