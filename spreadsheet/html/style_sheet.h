#pragma once
// A document's style sheets as a browser applies them to its elements: rules whose selectors are
// made of element names, classes, ids and "*", joined by descendant (" ") and child (">")
// combinators, ordered by specificity and then by where they stand, "!important" ones after the
// others. Selectors with anything else (attributes, pseudo-classes, siblings) match nothing, and
// the rules of @media blocks apply only when the block is for the screen.
//
// Every page is untrusted: a selector has at most kMaxCompounds parts of at most kMaxClasses
// classes each; matching one element against one rule takes at most kMaxMatchSteps steps (beyond
// that it does not match), and against all the rules that might apply to it kMaxElementSteps
// (the rules left then do not match).

#include "spreadsheet/html/css_style.h"
#include "spreadsheet/model/text_hash.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <gumbo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace spreadsheet::html {
struct Node;
}

namespace spreadsheet {

class StyleSheet
{
public:
    static constexpr int kMaxCompounds = 16;
    static constexpr int kMaxMatchSteps = 1024;
    static constexpr int kMaxClasses = 32;
    static constexpr int kMaxElementSteps = 16 * kMaxMatchSteps;

    StyleSheet() = default;
    static StyleSheet parse(QStringView css);

    bool isEmpty() const { return m_rules.empty(); }
    // Whether a rule might apply to an element of `tag` that has no attributes at all.
    bool appliesWithoutAttributes(GumboTag tag) const;
    // The declarations that apply to an element, and `id`, the same for every element they
    // apply to alike (-1 past the bound on remembered combinations).
    struct Cascade
    {
        Declarations declarations;
        int id = -1;
    };
    // What applies to `element`: its matching rules in cascade order, then its inline style
    // (`inlineStyle`, its style attribute), important declarations last.
    Cascade cascade(const html::Node *element, QStringView inlineStyle) const;

private:
    struct Compound
    {
        GumboTag tag = GUMBO_TAG_UNKNOWN; // GUMBO_TAG_UNKNOWN: any element
        QByteArray id;                     // UTF-8, as the parser gives attributes
        std::vector<QByteArray> classes;
    };
    enum class Combinator : std::uint8_t { Descendant, Child };
    struct Selector
    {
        std::vector<Compound> compounds;    // left to right
        std::vector<Combinator> combinators; // between compounds: combinators[i] joins i and i + 1
        int specificity = 0;
    };
    struct Rule
    {
        Selector selector;
        int declarations = 0; // index into m_blocks; a rule's index in m_rules is its place in the sheets
    };

    void addList(QStringView text, int depth);
    void addRules(QStringView selectors, QStringView block);
    static std::optional<Selector> parseSelector(QStringView text);
    bool matches(const Selector &selector, int compound, const html::Node *element, int &steps) const;
    static bool matchesCompound(const Compound &compound, const html::Node *element);

    std::vector<Rule> m_rules;
    std::vector<std::vector<Declaration>> m_blocks;
    // Rules by what their last compound needs: an id, a class, an element name, or nothing.
    BytesMap<std::vector<int>> m_byId;
    BytesMap<std::vector<int>> m_byClass;
    QHash<int, std::vector<int>> m_byTag;
    std::vector<int> m_universal;
    // What each combination of matching rules and inline style came to, up to a bound; a style
    // sheet belongs to the one thread that reads its document.
    static constexpr qsizetype kMaxCascaded = 4096;
    mutable TextMap<int> m_cascadeIds;
    mutable std::vector<Declarations> m_cascaded;
};

} // namespace spreadsheet
