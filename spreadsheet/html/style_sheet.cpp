/*
 * Parses CSS text into rules and picks, for one element, the declarations that apply to it. parse
 * strips comments, addList walks the blocks and follows @media blocks that appliesToDesktopScreen
 * accepts, and addRules turns each selector into a Rule filed under one index, with all selectors
 * of a block sharing one declaration list in m_blocks. cascade gathers candidate rules from those
 * indexes, tests each right to left through matches and matchesCompound, orders the matches by
 * specificity and merges their declarations with the inline style. Each distinct combination of
 * matched rules and inline style is merged once and kept in m_cascaded under an id.
 */
#include "spreadsheet/html/style_sheet.h"

#include "spreadsheet/html/html_tree.h"
#include "spreadsheet/html/media_query.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace spreadsheet {

namespace {

// @media blocks inside @media blocks are read to this depth.
constexpr int kMaxBlockDepth = 4;

bool isNameChar(QChar c)
{
    // Any character at or above 0x80 counts, so class names and ids written in other scripts are
    // read whole.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

// The sheet without comments, including the <!-- --> that old pages wrap their styles in.
QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size();) {
        // Each comment leaves one space, so the words on either side do not run together; an
        // unclosed comment swallows the rest of the text.
        if (css.mid(i, 2) == u"/*") {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            i = end < 0 ? css.size() : end + 2;
            out.append(u' ');
        } else if (css.mid(i, 4) == u"<!--") {
            i += 4;
        } else if (css.mid(i, 3) == u"-->") {
            i += 3;
        } else {
            out.append(css[i++]);
        }
    }
    return out;
}

// The position of the '}' closing the block opened at `open`; the end of the text when none does.
qsizetype blockEnd(QStringView text, qsizetype open)
{
    // The scan starts on the opening brace itself, so depth is 1 at once. For "a{b{}c}" with open
    // at 1, depth goes 1, 2, 1, 0 and 6 is returned.
    int depth = 0;
    for (qsizetype i = open;; ++i) {
        i = findOutsideQuotes(text, i, u"{}");
        if (i < 0)
            return text.size();
        depth += text[i] == u'{' ? 1 : -1;
        if (depth == 0)
            return i;
    }
}

const html::Node *parentElement(const html::Node *node)
{
    // A parent that is not an element, such as the document node, gives null, so every climb
    // through ancestors ends there.
    const html::Node *parent = node->parent;
    return parent && html::isElement(parent) ? parent : nullptr;
}

using html::attributeValue;

bool isListSpace(char c)
{
    // The five HTML white-space characters; a class attribute may part its names with any of them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Calls `visit` with each word of the space-separated list `list` until it returns true; whether
// one did.
template <typename Visit>
bool anyWord(const char *list, Visit visit)
{
    const char *p = list;
    while (*p) {
        while (isListSpace(*p))
            ++p;
        const char *start = p;
        while (*p && !isListSpace(*p))
            ++p;
        // The p > start test drops the empty word that trailing spaces would otherwise give.
        if (p > start && visit(QByteArrayView(start, p - start)))
            return true;
    }
    return false;
}

// Whether the space-separated list `list` holds `word`.
bool listHolds(const char *list, const QByteArray &word)
{
    return anyWord(list, [&](QByteArrayView listed) { return listed == word; });
}

// A rule list looked up by a name the parser gave, without copying the name.
template <typename Index>
const std::vector<int> *rulesNamed(const Index &index, QByteArrayView name)
{
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &found->second;
}

} // namespace

StyleSheet StyleSheet::parse(QStringView css)
{
    StyleSheet sheet;
    const QString text = withoutComments(css);
    sheet.addList(text, 0);
    return sheet;
}

void StyleSheet::addList(QStringView text, int depth)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // A ';' found before any '{' ends a statement that has no block.
        const qsizetype open = findOutsideQuotes(text, i, u"{;");
        if (open < 0)
            break;
        const QStringView prelude = text.mid(i, open - i).trimmed();
        if (text[open] == u';') { // a statement such as @import or @charset: nothing to apply
            i = open + 1;
            continue;
        }
        // An unclosed block runs to the end of the text, and close + 1 then ends the loop.
        const qsizetype close = blockEnd(text, open);
        const QStringView block = text.mid(open + 1, close - open - 1);
        // Other at-rules, @media blocks that do not apply, and @media nested kMaxBlockDepth deep
        // are skipped with their whole block.
        if (!prelude.startsWith(u'@'))
            addRules(prelude, block);
        else if (prelude.startsWith(u"@media", Qt::CaseInsensitive) && depth < kMaxBlockDepth
                 && appliesToDesktopScreen(prelude.mid(6)))
            addList(block, depth + 1); // its rules count where the block stands
        i = close + 1;
    }
}

std::optional<StyleSheet::Selector> StyleSheet::parseSelector(QStringView text)
{
    Selector selector;
    int ids = 0;
    int classes = 0;
    int types = 0;
    // The combinator read since the last compound: none yet, or one of Combinator.
    enum class Pending : std::uint8_t { None, Descendant, Child } pending = Pending::None;
    qsizetype i = 0;
    const auto name = [&] {
        const qsizetype from = i;
        while (i < text.size() && isNameChar(text[i]))
            ++i;
        return text.mid(from, i - from).toString();
    };
    while (i < text.size()) {
        const QChar c = text[i];
        // Spaces after a compound mean a descendant unless '>' already set Child, so "tr > td" and
        // "tr>td" read the same.
        if (c.isSpace()) {
            ++i;
            if (!selector.compounds.empty() && pending == Pending::None)
                pending = Pending::Descendant;
            continue;
        }
        // A '>' at the start or right after another '>' has no compound on its left, so the
        // selector is dropped.
        if (c == u'>') {
            if (selector.compounds.empty() || pending == Pending::Child)
                return std::nullopt;
            pending = Pending::Child;
            ++i;
            continue;
        }
        // A compound: an element name or "*", then classes and ids.
        if (!selector.compounds.empty()) {
            if (pending == Pending::None)
                return std::nullopt;
            selector.combinators.push_back(pending == Pending::Child ? Combinator::Child : Combinator::Descendant);
        }
        pending = Pending::None;
        if (int(selector.compounds.size()) == kMaxCompounds)
            return std::nullopt;
        Compound compound;
        // '*' and a compound that starts with '.' or '#' leave the tag as GUMBO_TAG_UNKNOWN, which
        // matchesCompound takes as any element.
        if (c == u'*') {
            ++i;
        } else if (isNameChar(c)) {
            const QString tag = name().toLower();
            const QByteArray latin = tag.toLatin1();
            compound.tag = gumbo_tagn_enum(latin.constData(), unsigned(latin.size()));
            if (compound.tag == GUMBO_TAG_UNKNOWN)
                return std::nullopt; // an element the parser does not know: never met
            ++types;
        }
        while (i < text.size() && (text[i] == u'.' || text[i] == u'#')) {
            const bool isId = text[i] == u'#';
            ++i;
            const QString value = name();
            if (value.isEmpty())
                return std::nullopt;
            if (isId) {
                // Two different ids in one compound can never both match, so the selector is
                // dropped; the same id written twice is kept.
                if (!compound.id.isEmpty() && compound.id != value)
                    return std::nullopt;
                compound.id = value.toUtf8();
                ++ids;
            } else {
                if (int(compound.classes.size()) == kMaxClasses)
                    return std::nullopt;
                compound.classes.push_back(value.toUtf8());
                ++classes;
            }
        }
        if (i < text.size() && !text[i].isSpace() && text[i] != u'>')
            return std::nullopt; // attributes, pseudo-classes, siblings, namespaces: not read
        selector.compounds.push_back(std::move(compound));
    }
    // A trailing '>' leaves a combinator with nothing on its right.
    if (selector.compounds.empty() || pending == Pending::Child)
        return std::nullopt;
    // Each count is capped at 255 so it cannot spill into the next byte. "table td.num" has 0 ids,
    // 1 class and 2 types: 0x000102.
    selector.specificity = std::min(ids, 255) << 16 | std::min(classes, 255) << 8 | std::min(types, 255);
    return selector;
}

void StyleSheet::addRules(QStringView selectors, QStringView block)
{
    std::vector<Declaration> declarations = parseDeclarationList(block);
    if (declarations.empty())
        return;
    // Every selector in the list shares this index; the block is stored only when some selector
    // was read, so an unused index is handed to the next block again.
    const int blockIndex = int(m_blocks.size());
    bool used = false;
    // Each selector is read alone, and one that cannot be read drops only itself.
    for (QStringView text : selectors.split(u',')) {
        std::optional<Selector> selector = parseSelector(text.trimmed());
        if (!selector)
            continue;
        const int index = int(m_rules.size());
        // A rule is filed under one part its element must have: the last compound's id, else its
        // first class, else its tag. cascade looks up the element's own id, classes and tag, so
        // every rule that could match is among the candidates.
        const Compound &last = selector->compounds.back();
        if (!last.id.isEmpty())
            m_byId[last.id].push_back(index);
        else if (!last.classes.empty())
            m_byClass[last.classes.front()].push_back(index);
        else if (last.tag != GUMBO_TAG_UNKNOWN)
            m_byTag[int(last.tag)].push_back(index);
        else
            m_universal.push_back(index);
        m_rules.push_back({std::move(*selector), blockIndex});
        used = true;
    }
    if (used)
        m_blocks.push_back(std::move(declarations));
}

bool StyleSheet::matchesCompound(const Compound &compound, const html::Node *element)
{
    if (compound.tag != GUMBO_TAG_UNKNOWN && element->tag() != compound.tag)
        return false;
    if (!compound.id.isEmpty()) {
        const char *id = attributeValue(element, "id");
        if (!id || compound.id != id)
            return false;
    }
    // Every class of the compound must be in the element's list; names are compared byte for byte,
    // so letter case matters.
    if (!compound.classes.empty()) {
        const char *list = attributeValue(element, "class");
        if (!list)
            return false;
        for (const QByteArray &c : compound.classes) {
            if (!listHolds(list, c))
                return false;
        }
    }
    return true;
}

bool StyleSheet::matches(const Selector &selector, int compound, const html::Node *element, int &steps) const
{
    const Compound &part = selector.compounds[size_t(compound)];
    // steps is shared by the whole walk, backtracking included, so a long selector over a deep
    // tree gives up after kMaxMatchSteps compounds and classes and counts as not matching.
    steps += 1 + int(part.classes.size());
    if (steps > kMaxMatchSteps || !matchesCompound(part, element))
        return false;
    if (compound == 0)
        return true;
    const Combinator combinator = selector.combinators[size_t(compound - 1)];
    // For Descendant every ancestor is tried in turn, nearest first; for Child only the parent.
    for (const html::Node *up = parentElement(element); up; up = parentElement(up)) {
        if (matches(selector, compound - 1, up, steps))
            return true;
        if (combinator == Combinator::Child || steps > kMaxMatchSteps)
            return false;
    }
    return false;
}

bool StyleSheet::appliesWithoutAttributes(GumboTag tag) const
{
    // Rules filed under an id or class need that attribute, so without attributes only universal
    // and tag rules can apply; true still means only that one may.
    return !m_universal.empty() || m_byTag.contains(int(tag));
}

StyleSheet::Cascade StyleSheet::cascade(const html::Node *element, QStringView inlineStyle) const
{
    QVarLengthArray<int, 16> candidates;
    const auto take = [&](const std::vector<int> *rules) {
        if (rules)
            candidates.append(rules->data(), qsizetype(rules->size()));
    };
    if (!m_rules.empty()) {
        if (!m_byId.empty()) {
            if (const char *id = attributeValue(element, "id"))
                take(rulesNamed(m_byId, QByteArrayView(id)));
        }
        if (!m_byClass.empty()) {
            if (const char *list = attributeValue(element, "class")) {
                anyWord(list, [&](QByteArrayView name) {
                    take(rulesNamed(m_byClass, name));
                    return false;
                });
            }
        }
        if (const auto found = m_byTag.constFind(int(element->tag())); found != m_byTag.cend())
            take(&*found);
        take(&m_universal);
    }
    QVarLengthArray<const Rule *, 16> matched;
    // Sorting the indexes puts candidates in sheet order and brings repeats together, so a rule
    // listed twice through a repeated class is tested once.
    std::sort(candidates.begin(), candidates.end());
    int elementSteps = 0;
    // Once kMaxElementSteps is passed no further candidates are tried, so rules later in the sheet
    // are left out for that element.
    for (qsizetype k = 0; k < candidates.size() && elementSteps <= kMaxElementSteps; ++k) {
        if (k > 0 && candidates[k] == candidates[k - 1])
            continue; // a class written twice
        const Rule &rule = m_rules[size_t(candidates[k])];
        int steps = 0;
        if (matches(rule.selector, int(rule.selector.compounds.size()) - 1, element, steps))
            matched.push_back(&rule);
        elementSteps += steps;
    }
    // By weight, rules of equal weight in sheet order. Mostly few rules match: they are sorted in
    // place (std::stable_sort takes a buffer from the heap for every element).
    const auto lighter = [](const Rule *a, const Rule *b) { return a->selector.specificity < b->selector.specificity; };
    if (matched.size() > 16) {
        std::stable_sort(matched.begin(), matched.end(), lighter);
    } else {
        // Insertion sort that moves a rule only past strictly heavier ones, so rules of equal
        // weight keep sheet order as with std::stable_sort.
        for (qsizetype k = 1; k < matched.size(); ++k) {
            const Rule *rule = matched[k];
            qsizetype j = k;
            for (; j > 0 && lighter(rule, matched[j - 1]); --j)
                matched[j] = matched[j - 1];
            matched[j] = rule;
        }
    }
    // Elements mostly repeat a few combinations of rules and inline style (every cell of a
    // column, every row): each combination is cascaded once.
    static_assert(kMaxElementSteps < 0x10000, "the count of matched rules fits the key's first character");
    // The key: how many rules matched, each rule's place in two 16-bit halves, then the inline
    // style. It is built on the stack and copied only when it is new.
    QVarLengthArray<QChar, 128> keyText;
    // Because every rule takes exactly two characters after the count, the inline style cannot be
    // mistaken for rules. Rules at places 3 and 70000 (0x11170) with style "color:red" give the
    // characters 2, 0, 3, 1, 0x1170, then "color:red".
    keyText.append(QChar(char16_t(matched.size())));
    for (const Rule *rule : matched) {
        const auto place = std::uint32_t(rule - m_rules.data());
        keyText.append(QChar(char16_t(place >> 16)));
        keyText.append(QChar(char16_t(place & 0xFFFF)));
    }
    keyText.append(inlineStyle.data(), inlineStyle.size());
    const QStringView key(keyText.constData(), keyText.size());
    // A known combination returns the stored declarations and their id without merging again.
    if (const auto known = m_cascadeIds.find(key); known != m_cascadeIds.end())
        return {m_cascaded[size_t(known->second)], known->second};
    const std::vector<Declaration> inlineDeclarations =
        inlineStyle.isEmpty() ? std::vector<Declaration>() : parseDeclarationList(inlineStyle);
    Declarations out;
    // Writes go in rising precedence: normal declarations from the lightest rule to the heaviest
    // and then inline, then the !important ones in the same order.
    for (const bool important : {false, true}) {
        for (const Rule *rule : matched) {
            for (const Declaration &d : m_blocks[size_t(rule->declarations)]) {
                if (d.important == important)
                    out.insert(d.name, d.value);
            }
        }
        for (const Declaration &d : inlineDeclarations) {
            if (d.important == important)
                out.insert(d.name, d.value);
        }
    }
    // Past kMaxCascaded combinations the result is returned with id -1 and not stored, so the
    // cache stops growing.
    if (qsizetype(m_cascaded.size()) >= kMaxCascaded)
        return {out, -1};
    const int id = int(m_cascaded.size());
    m_cascadeIds.emplace(key.toString(), id);
    m_cascaded.push_back(out);
    return {out, id};
}

} // namespace spreadsheet
