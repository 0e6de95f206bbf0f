/*
 * Builds a document tree from a page using a subset of the HTML tree-construction rules, read the
 * way libgumbo reads them. PageTokenizer's tokens go to the handler of the current insertion mode,
 * which builds into TreeUnderConstruction. A handler returns false when it changed the mode and
 * the same token must be handled again. Where the page needs a rule this parser leaves out (forms,
 * templates, frames, foreign content, misnested formatting, text moved out of tables and more), a
 * handler throws GiveUp with the __LINE__ of the throw. parseCommonPage then returns null with
 * that value in gaveUpAt. A tag's attributes are read from the tokenizer while that tag's token is
 * being handled.
 */
#include "spreadsheet/html/common_page_parser.h"

#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/page_tokenizer.h"
#include "spreadsheet/html/parse_arena.h"
#include "spreadsheet/html/tree_under_construction.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace spreadsheet::html {

namespace {

// A set of tags, as the standard names its groups.
class TagGroup
{
public:
    // Fills a table of booleans indexed by tag at compile time, so a test is one array read. The
    // table has room for GUMBO_TAG_LAST, which generateImpliedEndTags uses as its no-exception
    // value.
    constexpr TagGroup(std::initializer_list<GumboTag> tags)
    {
        for (GumboTag t : tags)
            m_in[t] = true;
    }
    constexpr bool operator()(GumboTag tag) const { return m_in[tag]; }

private:
    std::array<bool, GUMBO_TAG_LAST + 1> m_in{};
};

// libgumbo's special elements: those a stray end tag may not close past. Unlike the standard
// today, <main> is not among them.
constexpr TagGroup kSpecial{
    GUMBO_TAG_ADDRESS,  GUMBO_TAG_APPLET,   GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,
    GUMBO_TAG_BASE,     GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,  GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,
    GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,   GUMBO_TAG_CAPTION,  GUMBO_TAG_CENTER,   GUMBO_TAG_COL,
    GUMBO_TAG_COLGROUP, GUMBO_TAG_MENUITEM, GUMBO_TAG_DD,       GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,
    GUMBO_TAG_DIV,      GUMBO_TAG_DL,       GUMBO_TAG_DT,       GUMBO_TAG_EMBED,    GUMBO_TAG_FIELDSET,
    GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,     GUMBO_TAG_FRAME,
    GUMBO_TAG_FRAMESET, GUMBO_TAG_H1,       GUMBO_TAG_H2,       GUMBO_TAG_H3,       GUMBO_TAG_H4,
    GUMBO_TAG_H5,       GUMBO_TAG_H6,       GUMBO_TAG_HEAD,     GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,
    GUMBO_TAG_HR,       GUMBO_TAG_HTML,     GUMBO_TAG_IFRAME,   GUMBO_TAG_IMG,      GUMBO_TAG_INPUT,
    GUMBO_TAG_ISINDEX,  GUMBO_TAG_LI,       GUMBO_TAG_LINK,     GUMBO_TAG_LISTING,  GUMBO_TAG_MARQUEE,
    GUMBO_TAG_MENU,     GUMBO_TAG_META,     GUMBO_TAG_NAV,      GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES,
    GUMBO_TAG_NOSCRIPT, GUMBO_TAG_OBJECT,   GUMBO_TAG_OL,       GUMBO_TAG_P,        GUMBO_TAG_PARAM,
    GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,     GUMBO_TAG_SCRIPT,   GUMBO_TAG_SECTION,  GUMBO_TAG_SELECT,
    GUMBO_TAG_SOURCE,   GUMBO_TAG_STYLE,    GUMBO_TAG_SUMMARY,  GUMBO_TAG_TABLE,    GUMBO_TAG_TBODY,
    GUMBO_TAG_TD,       GUMBO_TAG_TEMPLATE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,
    GUMBO_TAG_THEAD,    GUMBO_TAG_TITLE,    GUMBO_TAG_TR,       GUMBO_TAG_TRACK,    GUMBO_TAG_UL,
    GUMBO_TAG_WBR,      GUMBO_TAG_XMP};

// Elements that end a scope search: walking down from the current node, an element is in scope
// only if it is reached before any of these. The button and list item scopes add tags to this
// group, and table scope uses its own smaller group.
constexpr TagGroup kScopeBoundary{GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML,    GUMBO_TAG_TABLE,   GUMBO_TAG_TD,
                                  GUMBO_TAG_TH,     GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE};
constexpr TagGroup kTableScopeBoundary{GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE};

// Elements that generateImpliedEndTags closes without an end tag.
constexpr TagGroup kImpliedEnd{GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP,
                               GUMBO_TAG_P,  GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT,     GUMBO_TAG_RTC};

// Start tags that close an open <p> and open a block.
constexpr TagGroup kBlockStart{GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,   GUMBO_TAG_BLOCKQUOTE,
                               GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS, GUMBO_TAG_DIR,     GUMBO_TAG_DIV,
                               GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                               GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,  GUMBO_TAG_HGROUP,  GUMBO_TAG_MAIN,
                               GUMBO_TAG_MENU,    GUMBO_TAG_NAV,     GUMBO_TAG_OL,      GUMBO_TAG_P,
                               GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY, GUMBO_TAG_UL};

// End tags that close a block in scope.
constexpr TagGroup kBlockEnd{GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,   GUMBO_TAG_BLOCKQUOTE,
                             GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS, GUMBO_TAG_DIR,     GUMBO_TAG_DIV,
                             GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                             GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,  GUMBO_TAG_HGROUP,  GUMBO_TAG_LISTING,
                             GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,    GUMBO_TAG_NAV,     GUMBO_TAG_OL,
                             GUMBO_TAG_PRE,     GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY, GUMBO_TAG_UL};

constexpr TagGroup kHeadings{GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6};

constexpr TagGroup kFormatting{GUMBO_TAG_A,     GUMBO_TAG_B,      GUMBO_TAG_BIG,    GUMBO_TAG_CODE, GUMBO_TAG_EM,
                               GUMBO_TAG_FONT,  GUMBO_TAG_I,      GUMBO_TAG_S,      GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE,
                               GUMBO_TAG_STRONG, GUMBO_TAG_TT,    GUMBO_TAG_U};

// Elements of the head that the body and tables may also hold, with their own reading.
constexpr TagGroup kHeadElements{GUMBO_TAG_BASE,  GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK, GUMBO_TAG_META,
                                 GUMBO_TAG_TITLE, GUMBO_TAG_STYLE,    GUMBO_TAG_SCRIPT,  GUMBO_TAG_NOFRAMES};
// The head elements that have no content. They are inserted and popped at once, while the others
// read raw text up to their end tag.
constexpr TagGroup kEmptyHeadElements{GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK,
                                      GUMBO_TAG_META};

constexpr TagGroup kTableParts{GUMBO_TAG_CAPTION, GUMBO_TAG_COL,   GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY, GUMBO_TAG_TD,
                               GUMBO_TAG_TFOOT,   GUMBO_TAG_TH,    GUMBO_TAG_THEAD,    GUMBO_TAG_TR};
// The three table sections, which are also the places a row may be inserted into.
constexpr TagGroup kSections{GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT, GUMBO_TAG_THEAD};

// Start tags in a body that this parser leaves to libgumbo: forms and their controls, frames,
// templates, foreign content, ruby's parts, elements that are markers or ignored out of place.
constexpr TagGroup kBodyStartGivenUp{
    GUMBO_TAG_FORM,   GUMBO_TAG_SELECT,  GUMBO_TAG_OPTION,   GUMBO_TAG_OPTGROUP, GUMBO_TAG_BUTTON,
    GUMBO_TAG_NOBR,   GUMBO_TAG_APPLET,  GUMBO_TAG_MARQUEE,  GUMBO_TAG_OBJECT,   GUMBO_TAG_PLAINTEXT,
    GUMBO_TAG_IMAGE,  GUMBO_TAG_ISINDEX, GUMBO_TAG_NOSCRIPT, GUMBO_TAG_SVG,      GUMBO_TAG_MATH,
    GUMBO_TAG_FRAMESET, GUMBO_TAG_FRAME, GUMBO_TAG_TEMPLATE, GUMBO_TAG_RB,       GUMBO_TAG_RP,
    GUMBO_TAG_RT,     GUMBO_TAG_RTC,     GUMBO_TAG_BODY,     GUMBO_TAG_HTML,     GUMBO_TAG_HEAD,
    GUMBO_TAG_MENUITEM, GUMBO_TAG_KEYGEN};

// Void elements of the body. Those in kVoidInBody reopen formatting elements first; those in
// kVoidPlain do not.
constexpr TagGroup kVoidInBody{GUMBO_TAG_AREA, GUMBO_TAG_BR, GUMBO_TAG_EMBED, GUMBO_TAG_IMG, GUMBO_TAG_WBR,
                               GUMBO_TAG_INPUT};
constexpr TagGroup kVoidPlain{GUMBO_TAG_PARAM, GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK};

// The count of HTML white-space characters at the start of `text`: 0 for "x ", 2 for "\n\tx", and
// the full size for text that is all space.
std::size_t leadingSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isHtmlSpace(text[i]))
        ++i;
    return i;
}

// Empty text counts as all space.
bool isAllSpace(std::string_view text) { return leadingSpace(text) == text.size(); }

// At most this many elements between </head> and <body> go back into the head; each one copies
// the head's children again.
constexpr int kMaxHeadReopened = 64;

// The insertion modes this parser handles. A page that would need any other mode makes a handler
// give up before it gets there.
enum class Mode {
    Initial,
    BeforeHtml,
    BeforeHead,
    InHead,
    AfterHead,
    InBody,
    InTable,
    InCaption,
    InColumnGroup,
    InTableBody,
    InRow,
    InCell,
    AfterBody,
    AfterAfterBody,
};

// None when the first token other than white space or a comment is not a doctype, Plain when the
// tokenizer marks the doctype plain, and Other for every other doctype. Only a <table> start tag
// inside an open <p> looks at it.
enum class Doctype { None, Plain, Other };

class Parser
{
public:
    // The tree's nodes come from `arena`, so the root that run returns is tied to the arena, not
    // to the parser.
    Parser(std::string_view page, ParseArena &arena) : m_tokens(page), m_tree(arena) {}

    const Node *run()
    {
        for (;;) {
            Token token = m_tokens.next();
            // After a <pre> or <listing> start tag, one line feed at the start of the next token
            // is dropped. "<pre>\nab" keeps "ab", and a token of "\n" alone disappears. Any other
            // token just clears the flag.
            if (m_dropNextLineFeed) {
                m_dropNextLineFeed = false;
                if (token.kind == Token::Kind::Characters && token.text.front() == '\n') {
                    token.text.remove_prefix(1);
                    if (token.text.empty())
                        continue;
                }
            }
            // Each false means the handler changed the mode, so the same token, perhaps shortened,
            // goes to the new mode's handler until one takes it.
            while (!process(token)) {
            }
            // End of file ends the loop once a handler has taken it; finish gives back the root of
            // the tree.
            if (token.kind == Token::Kind::EndOfFile)
                return m_tree.finish();
        }
    }

private:
    using Kind = Token::Kind;

    // Handles `token` in the current mode; false when it must be handled again in the new mode
    // (a Characters token may have been shortened to what is left).
    bool process(Token &token)
    {
        switch (m_mode) {
        case Mode::Initial:
            return initial(token);
        case Mode::BeforeHtml:
            return beforeHtml(token);
        case Mode::BeforeHead:
            return beforeHead(token);
        case Mode::InHead:
            return inHead(token);
        case Mode::AfterHead:
            return afterHead(token);
        case Mode::InBody:
            return inBody(token);
        case Mode::InTable:
            return inTable(token);
        case Mode::InCaption:
            return inCaption(token);
        case Mode::InColumnGroup:
            return inColumnGroup(token);
        case Mode::InTableBody:
            return inTableBody(token);
        case Mode::InRow:
            return inRow(token);
        case Mode::InCell:
            return inCell(token);
        case Mode::AfterBody:
            return afterBody(token);
        case Mode::AfterAfterBody:
            return afterAfterBody(token);
        }
        // Reached only for a value outside the enumeration, where the parser gives up.
        throw GiveUp{__LINE__};
    }

    // Drops the white space a Characters token starts with; true when nothing is left.
    static bool skipSpace(Token &token)
    {
        token.text.remove_prefix(leadingSpace(token.text));
        return token.text.empty();
    }
    // Inserts the white space a Characters token starts with; true when nothing is left.
    bool insertSpace(Token &token)
    {
        // Keeps leading white space as a text node where other characters would change the mode.
        // For " \nx" it appends " \n" and leaves "x" in the token.
        const std::size_t n = leadingSpace(token.text);
        if (n > 0)
            m_tree.appendText(token.text.substr(0, n));
        token.text.remove_prefix(n);
        return token.text.empty();
    }
    static bool isTag(const Token &token, Kind kind, GumboTag tag) { return token.kind == kind && token.tag == tag; }
    // End tags that the early modes treat like other content, implying the missing elements; those
    // modes give up on any other end tag.
    static bool isEndOfHtmlSections(const Token &token)
    {
        return token.kind == Kind::EndTag
               && (token.tag == GUMBO_TAG_HEAD || token.tag == GUMBO_TAG_BODY || token.tag == GUMBO_TAG_HTML
                   || token.tag == GUMBO_TAG_BR);
    }

    bool initial(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            // Leading white space is dropped. If text remains, it falls through to the case of a
            // missing doctype.
            if (skipSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendCommentToDocument(token.text);
            return true;
        case Kind::Doctype:
            m_doctype = token.plainDoctype ? Doctype::Plain : Doctype::Other;
            m_mode = Mode::BeforeHtml;
            return true;
        default:
            break;
        }
        // No doctype came first, so the token is handled again in BeforeHtml.
        m_doctype = Doctype::None;
        m_mode = Mode::BeforeHtml;
        return false;
    }

    bool beforeHtml(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            if (skipSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendCommentToDocument(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            if (token.tag == GUMBO_TAG_HTML) {
                // The html element carries the attributes of its start tag; the implied one below
                // gets none.
                m_tree.insert(GUMBO_TAG_HTML, m_tokens.attributes());
                m_mode = Mode::BeforeHead;
                return true;
            }
            break;
        case Kind::EndTag:
            if (!isEndOfHtmlSections(token))
                throw GiveUp{__LINE__};
            break;
        case Kind::EndOfFile:
            break;
        }
        m_tree.insert(GUMBO_TAG_HTML, {});
        m_mode = Mode::BeforeHead;
        return false;
    }

    bool beforeHead(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            if (skipSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            if (token.tag == GUMBO_TAG_HTML)
                throw GiveUp{__LINE__};
            if (token.tag == GUMBO_TAG_HEAD) {
                // The head is remembered so that head elements found after </head> can go back
                // into it.
                m_head = m_tree.insert(GUMBO_TAG_HEAD, m_tokens.attributes());
                m_mode = Mode::InHead;
                return true;
            }
            break;
        case Kind::EndTag:
            if (!isEndOfHtmlSections(token))
                throw GiveUp{__LINE__};
            break;
        case Kind::EndOfFile:
            break;
        }
        m_head = m_tree.insert(GUMBO_TAG_HEAD, {});
        m_mode = Mode::InHead;
        return false;
    }

    // An element whose text is read up to its end tag, then closed.
    void insertRawText(GumboTag tag)
    {
        // Inserts the element and switches the tokenizer to raw text until the matching end tag.
        // It then expects at most one Characters token followed by that end tag, and end of file
        // before it gives up. Title and textarea decode character references, script follows
        // script rules, and the rest take the text as it stands. The element is popped again, so
        // the open elements end as they began.
        m_tree.insert(tag, m_tokens.attributes());
        const RawText kind = tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_TEXTAREA ? RawText::Escaped
                             : tag == GUMBO_TAG_SCRIPT                           ? RawText::Script
                                                                                 : RawText::Raw;
        m_tokens.readRawText(tag, kind);
        Token token = m_tokens.next();
        if (token.kind == Kind::Characters) {
            std::string_view text = token.text;
            // A textarea drops one leading line feed, so "<textarea>\nhi" holds "hi".
            if (tag == GUMBO_TAG_TEXTAREA && text.front() == '\n')
                text.remove_prefix(1);
            m_tree.appendText(text);
            token = m_tokens.next();
        }
        if (!isTag(token, Kind::EndTag, tag))
            throw GiveUp{__LINE__};
        m_tree.pop();
    }

    // A start tag that the head's rules read wherever it stands; false for other tags.
    bool headElement(const Token &token)
    {
        // Shared by the head, after-head, body and table rules, so a <style> or <meta> is read the
        // same wherever it stands.
        if (token.kind != Kind::StartTag || !kHeadElements(token.tag))
            return false;
        if (kEmptyHeadElements(token.tag)) {
            m_tree.insert(token.tag, m_tokens.attributes());
            m_tree.pop();
        } else {
            insertRawText(token.tag);
        }
        return true;
    }

    bool inHead(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            if (insertSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            if (headElement(token))
                return true;
            // A second <html> or <head>, and <noscript> and <template>, need rules left to
            // libgumbo.
            if (token.tag == GUMBO_TAG_HTML || token.tag == GUMBO_TAG_HEAD || token.tag == GUMBO_TAG_NOSCRIPT
                || token.tag == GUMBO_TAG_TEMPLATE)
                throw GiveUp{__LINE__};
            break;
        case Kind::EndTag:
            if (token.tag == GUMBO_TAG_HEAD) {
                m_tree.pop();
                m_mode = Mode::AfterHead;
                return true;
            }
            if (!isEndOfHtmlSections(token))
                throw GiveUp{__LINE__};
            break;
        case Kind::EndOfFile:
            break;
        }
        // Any other token closes the head and is handled again after it.
        m_tree.pop();
        m_mode = Mode::AfterHead;
        return false;
    }

    bool afterHead(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            if (insertSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            if (token.tag == GUMBO_TAG_BODY) {
                m_tree.insert(GUMBO_TAG_BODY, m_tokens.attributes());
                m_mode = Mode::InBody;
                return true;
            }
            // The head is reopened, the element inserted inside it, and the head popped again; the
            // counter caps how often this happens.
            if (kHeadElements(token.tag)) {
                // Back into the head it goes.
                if (++m_headReopened > kMaxHeadReopened || !m_head)
                    throw GiveUp{__LINE__};
                m_tree.reopen(m_head);
                headElement(token);
                m_tree.pop();
                return true;
            }
            if (token.tag == GUMBO_TAG_HTML || token.tag == GUMBO_TAG_HEAD || token.tag == GUMBO_TAG_FRAMESET
                || token.tag == GUMBO_TAG_TEMPLATE)
                throw GiveUp{__LINE__};
            break;
        case Kind::EndTag:
            // A stray </head> after the head gives up, as does any end tag the early modes do not
            // accept.
            if (!isEndOfHtmlSections(token) || token.tag == GUMBO_TAG_HEAD)
                throw GiveUp{__LINE__};
            break;
        case Kind::EndOfFile:
            break;
        }
        // Anything else implies a body without attributes and is handled again inside it.
        m_tree.insert(GUMBO_TAG_BODY, {});
        m_mode = Mode::InBody;
        return false;
    }

    // Scopes.
    template <typename Boundary>
    bool inScopeOf(GumboTag tag, Boundary boundary) const
    {
        // Walks the open elements from the current node down to the root. With html, body, table,
        // td and p open, the p is in scope; a p below the td would not be, since the td is a
        // boundary.
        for (std::size_t i = m_tree.depth(); i-- > 0;) {
            const GumboTag t = m_tree.openAt(i)->tag();
            if (t == tag)
                return true;
            if (boundary(t))
                return false;
        }
        return false;
    }
    bool inScope(GumboTag tag) const { return inScopeOf(tag, kScopeBoundary); }
    bool inButtonScope(GumboTag tag) const
    {
        // Button scope also stops at <button>.
        return inScopeOf(tag, [](GumboTag t) { return kScopeBoundary(t) || t == GUMBO_TAG_BUTTON; });
    }
    bool inListItemScope(GumboTag tag) const
    {
        // List item scope also stops at <ol> and <ul>.
        return inScopeOf(tag, [](GumboTag t) { return kScopeBoundary(t) || t == GUMBO_TAG_OL || t == GUMBO_TAG_UL; });
    }
    bool inTableScope(GumboTag tag) const { return inScopeOf(tag, kTableScopeBoundary); }

    // Pops while the current node is in kImpliedEnd and is not `except`. With li and p on top,
    // generateImpliedEndTags(GUMBO_TAG_LI) pops the p and stops at the li. The default
    // GUMBO_TAG_LAST excepts nothing.
    void generateImpliedEndTags(GumboTag except = GUMBO_TAG_LAST)
    {
        while (kImpliedEnd(m_tree.currentTag()) && m_tree.currentTag() != except)
            m_tree.pop();
    }
    // Callers first check that a <p> is in button scope; this closes it and everything above it.
    void closeParagraph()
    {
        generateImpliedEndTags(GUMBO_TAG_P);
        m_tree.popUntil(GUMBO_TAG_P);
    }
    void closeParagraphInButtonScope()
    {
        if (inButtonScope(GUMBO_TAG_P))
            closeParagraph();
    }

    // m_tree.formatting is the list of active formatting elements, where a null entry is a marker
    // pushed on entering a cell or caption. Only the entries after the last marker count. With
    // three open <b> of equal attributes, a fourth removes the earliest from the list, though not
    // from the tree, before it is added.
    void insertFormatting(GumboTag tag)
    {
        // Three of the same element since the last marker: the earliest goes (the Noah's Ark
        // clause). Attributes are compared as sets.
        const auto sameAs = [&](const Node *entry) {
            if (entry->tag() != tag)
                return false;
            const std::vector<TagAttribute> &mine = m_tokens.attributes();
            std::size_t count = 0;
            // The element's attributes form an array ended by an entry with no name. Each must
            // appear in the token with the same value and the counts must match, so order does not
            // matter.
            for (const Attribute *a = entry->attributes; a && a->name; ++a) {
                ++count;
                const auto found = std::find_if(mine.begin(), mine.end(), [&](const TagAttribute &t) {
                    return t.name == a->name;
                });
                if (found == mine.end() || found->value != a->value)
                    return false;
            }
            return count == mine.size();
        };
        std::size_t same = 0;
        std::size_t earliest = 0;
        for (std::size_t i = m_tree.formatting.size(); i-- > 0;) {
            const Node *entry = m_tree.formatting[i];
            if (!entry)
                break;
            if (sameAs(entry)) {
                ++same;
                earliest = i;
            }
        }
        if (same >= 3)
            m_tree.formatting.erase(m_tree.formatting.begin() + std::ptrdiff_t(earliest));
        // The new node is added to the list as it is inserted.
        m_tree.formatting.push_back(m_tree.insert(tag, m_tokens.attributes()));
    }

    void startTagInBody(const Token &token)
    {
        const GumboTag tag = token.tag;
        // Head elements come first, so a <style> or <script> in the body is read as raw text in
        // place.
        if (headElement(token))
            return;
        // The standard ignores table parts outside a table; here they give up.
        if (kBodyStartGivenUp(tag) || kTableParts(tag))
            throw GiveUp{__LINE__};
        if (kBlockStart(tag)) {
            closeParagraphInButtonScope();
            m_tree.insert(tag, m_tokens.attributes());
            return;
        }
        if (kHeadings(tag)) {
            closeParagraphInButtonScope();
            // A heading directly inside another heading closes it: "<h1>a<h2>b" makes the h2 a
            // sibling of the h1.
            if (kHeadings(m_tree.currentTag()))
                m_tree.pop();
            m_tree.insert(tag, m_tokens.attributes());
            return;
        }
        switch (tag) {
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_LISTING:
            closeParagraphInButtonScope();
            m_tree.insert(tag, m_tokens.attributes());
            m_dropNextLineFeed = true;
            return;
        case GUMBO_TAG_LI:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DT:
            listItem(tag);
            return;
        case GUMBO_TAG_A:
            // An <a> still active since the last marker would need the adoption agency.
            for (std::size_t i = m_tree.formatting.size(); i-- > 0 && m_tree.formatting[i];) {
                if (m_tree.formatting[i]->tag() == GUMBO_TAG_A)
                    throw GiveUp{__LINE__}; // an <a> left open: the adoption agency
            }
            m_tree.reconstructFormatting();
            insertFormatting(tag);
            return;
        case GUMBO_TAG_TABLE:
            // With no doctype the <p> stays open and the table goes inside it; with the plain
            // doctype the <p> closes first.
            if (inButtonScope(GUMBO_TAG_P)) {
                // A page in quirks mode keeps its <p> open around a table.
                if (m_doctype == Doctype::Other)
                    throw GiveUp{__LINE__};
                if (m_doctype == Doctype::Plain)
                    closeParagraph();
            }
            m_tree.insert(tag, m_tokens.attributes());
            m_mode = Mode::InTable;
            return;
        case GUMBO_TAG_HR:
            closeParagraphInButtonScope();
            m_tree.insert(tag, m_tokens.attributes());
            m_tree.pop();
            return;
        // A textarea closes no paragraph and reopens no formatting, unlike xmp below.
        case GUMBO_TAG_TEXTAREA:
            insertRawText(tag);
            return;
        case GUMBO_TAG_XMP:
            closeParagraphInButtonScope();
            m_tree.reconstructFormatting();
            insertRawText(tag);
            return;
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
            insertRawText(tag);
            return;
        default:
            break;
        }
        if (kFormatting(tag)) {
            m_tree.reconstructFormatting();
            insertFormatting(tag);
            return;
        }
        if (kVoidInBody(tag)) {
            m_tree.reconstructFormatting();
            m_tree.insert(tag, m_tokens.attributes());
            m_tree.pop();
            return;
        }
        if (kVoidPlain(tag)) {
            m_tree.insert(tag, m_tokens.attributes());
            m_tree.pop();
            return;
        }
        // Any other tag becomes an ordinary element, after formatting elements are reopened.
        m_tree.reconstructFormatting();
        m_tree.insert(tag, m_tokens.attributes());
    }

    // Closes the nearest open list item of the same kind: an li for <li>, and a dd or dt for <dd>
    // and <dt>. The walk stops at a special element other than address, div and p. So
    // "<li>a<div><li>" closes the outer li, while "<li>a<table><td><li>" does not.
    void listItem(GumboTag tag)
    {
        const bool definition = tag != GUMBO_TAG_LI;
        for (std::size_t i = m_tree.depth(); i-- > 0;) {
            const GumboTag t = m_tree.openAt(i)->tag();
            if (definition ? (t == GUMBO_TAG_DD || t == GUMBO_TAG_DT) : t == GUMBO_TAG_LI) {
                generateImpliedEndTags(t);
                m_tree.popUntil(t);
                break;
            }
            if (kSpecial(t) && t != GUMBO_TAG_ADDRESS && t != GUMBO_TAG_DIV && t != GUMBO_TAG_P)
                break;
        }
        closeParagraphInButtonScope();
        m_tree.insert(tag, m_tokens.attributes());
    }

    void endTagInBody(const Token &token)
    {
        const GumboTag tag = token.tag;
        // </body> and </html> only switch to AfterBody. The body stays open, so later content
        // still lands inside it.
        if (tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_HTML) {
            if (!inScope(GUMBO_TAG_BODY))
                throw GiveUp{__LINE__};
            m_mode = Mode::AfterBody;
            return;
        }
        // The block must be in scope, and everything above it is closed along with it.
        if (kBlockEnd(tag)) {
            if (!inScope(tag))
                throw GiveUp{__LINE__};
            generateImpliedEndTags();
            m_tree.popUntil(tag);
            return;
        }
        if (tag == GUMBO_TAG_P) {
            // A </p> with no open <p> makes an empty one, so "</p>" alone yields <p></p>.
            if (!inButtonScope(GUMBO_TAG_P))
                m_tree.insert(GUMBO_TAG_P, {});
            closeParagraph();
            return;
        }
        if (tag == GUMBO_TAG_LI || tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) {
            // </li> looks in list item scope; </dd> and </dt> look in plain scope.
            if (tag == GUMBO_TAG_LI ? !inListItemScope(tag) : !inScope(tag))
                throw GiveUp{__LINE__};
            generateImpliedEndTags(tag);
            m_tree.popUntil(tag);
            return;
        }
        if (kHeadings(tag)) {
            // Any heading end tag closes whichever heading is open: "<h1>x</h2>" closes the h1.
            bool any = false;
            for (GumboTag h : {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6})
                any = any || inScope(h);
            if (!any)
                throw GiveUp{__LINE__};
            generateImpliedEndTags();
            while (!kHeadings(m_tree.currentTag()))
                m_tree.pop();
            m_tree.pop();
            return;
        }
        if (kFormatting(tag)) {
            formattingEnd(tag);
            return;
        }
        // A </br> would become a <br>, and </form>, </template> and table parts need rules left
        // out here.
        if (tag == GUMBO_TAG_BR || tag == GUMBO_TAG_FORM || tag == GUMBO_TAG_TEMPLATE || kTableParts(tag)
            || kBodyStartGivenUp(tag))
            throw GiveUp{__LINE__};
        anyOtherEndTag(tag);
    }

    // The end tag of a formatting element, as libgumbo's adoption agency reads it where it closes
    // what it opened; misnested formatting is left to libgumbo.
    void formattingEnd(GumboTag tag)
    {
        // Handles only the simple case of the adoption agency: the element is open, in scope, and
        // has nothing special above it. The elements above it are popped with it; for example,
        // with b then i open, </b> pops the i and the b.
        auto &formatting = m_tree.formatting;
        // A current node of that tag no longer listed (the three-of-a-kind rule took it off) is
        // closed alone.
        if (m_tree.currentTag() == tag && std::find(formatting.begin(), formatting.end(), m_tree.current()) == formatting.end()) {
            m_tree.pop();
            return;
        }
        std::size_t entry = formatting.size();
        // Searches the active list back to the last marker.
        for (std::size_t i = formatting.size(); i-- > 0 && formatting[i];) {
            if (formatting[i]->tag() == tag) {
                entry = i;
                break;
            }
        }
        // None listed since the last marker: libgumbo ignores the end tag, even where an element
        // of that tag is open further down (the standard would close it as any other end tag).
        if (entry == formatting.size())
            return;
        const Node *element = formatting[entry];
        // Listed but no longer open: only its list entry goes.
        if (!m_tree.isOpen(element)) {
            formatting.erase(formatting.begin() + std::ptrdiff_t(entry));
            return;
        }
        // Open: nothing special may stand above it, and it must be in scope.
        for (std::size_t i = m_tree.depth(); i-- > 0;) {
            const Node *open = m_tree.openAt(i);
            if (open == element)
                break;
            if (kSpecial(open->tag()) || kScopeBoundary(open->tag()))
                throw GiveUp{__LINE__};
        }
        // The element must also be in scope.
        if (!inScope(tag))
            throw GiveUp{__LINE__};
        while (m_tree.current() != element)
            m_tree.pop();
        m_tree.pop();
        formatting.erase(formatting.begin() + std::ptrdiff_t(entry));
    }

    void anyOtherEndTag(GumboTag tag)
    {
        // libgumbo compares tag numbers only, so any unknown end tag closes the nearest unknown
        // element.
        for (std::size_t i = m_tree.depth(); i-- > 0;) {
            const GumboTag t = m_tree.openAt(i)->tag();
            if (t == tag) {
                generateImpliedEndTags(tag);
                // Pops down to depth i: with the match at index 3, the element there and
                // everything above it go.
                while (m_tree.depth() > i)
                    m_tree.pop();
                return;
            }
            if (kSpecial(t))
                throw GiveUp{__LINE__}; // ignored
        }
        throw GiveUp{__LINE__};
    }

    bool inBody(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            // Formatting elements closed earlier are reopened before the text is added.
            m_tree.reconstructFormatting();
            m_tree.appendText(token.text);
            return true;
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            startTagInBody(token);
            return true;
        case Kind::EndTag:
            endTagInBody(token);
            return true;
        // End of file closes nothing here; finish takes the tree as it stands.
        case Kind::EndOfFile:
            return true;
        }
        return true;
    }

    // Tables.
    template <typename Group>
    void clearBackTo(Group group)
    {
        // Pops until the current node is in `group`. html is in each context group, so it stops at
        // the root at the latest.
        while (!group(m_tree.currentTag()))
            m_tree.pop();
    }
    static bool isTableContext(GumboTag t) { return t == GUMBO_TAG_TABLE || t == GUMBO_TAG_TEMPLATE || t == GUMBO_TAG_HTML; }
    static bool isSectionContext(GumboTag t) { return kSections(t) || t == GUMBO_TAG_TEMPLATE || t == GUMBO_TAG_HTML; }
    static bool isRowContext(GumboTag t) { return t == GUMBO_TAG_TR || t == GUMBO_TAG_TEMPLATE || t == GUMBO_TAG_HTML; }

    // Picks the mode from the open elements after a table closes, walking down from the current
    // node. A td or th at the root is passed over, and select, template, head, frameset and html
    // give up. With nothing matched the mode is InBody. For a table closed inside a cell, the cell
    // below it makes the mode InCell.
    void resetMode()
    {
        for (std::size_t i = m_tree.depth(); i-- > 0;) {
            const bool last = i == 0;
            switch (m_tree.openAt(i)->tag()) {
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
                if (!last) {
                    m_mode = Mode::InCell;
                    return;
                }
                break;
            case GUMBO_TAG_TR:
                m_mode = Mode::InRow;
                return;
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_THEAD:
            case GUMBO_TAG_TFOOT:
                m_mode = Mode::InTableBody;
                return;
            case GUMBO_TAG_CAPTION:
                m_mode = Mode::InCaption;
                return;
            case GUMBO_TAG_COLGROUP:
                m_mode = Mode::InColumnGroup;
                return;
            case GUMBO_TAG_TABLE:
                m_mode = Mode::InTable;
                return;
            case GUMBO_TAG_BODY:
                m_mode = Mode::InBody;
                return;
            case GUMBO_TAG_SELECT:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_FRAMESET:
            case GUMBO_TAG_HTML:
                throw GiveUp{__LINE__};
            default:
                break;
            }
        }
        m_mode = Mode::InBody;
    }

    bool inTable(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters: {
            // Text may only go straight into a table, a section or a row, and only if it is all
            // white space.
            const GumboTag t = m_tree.currentTag();
            if (t != GUMBO_TAG_TABLE && !kSections(t) && t != GUMBO_TAG_TR)
                throw GiveUp{__LINE__};
            // Text other than white space would be moved out of the table.
            if (!isAllSpace(token.text))
                throw GiveUp{__LINE__};
            m_tree.appendText(token.text);
            return true;
        }
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            switch (token.tag) {
            case GUMBO_TAG_CAPTION:
                clearBackTo(isTableContext);
                // A marker separates formatting inside the caption from what is outside it.
                m_tree.formatting.push_back(nullptr);
                m_tree.insert(token.tag, m_tokens.attributes());
                m_mode = Mode::InCaption;
                return true;
            case GUMBO_TAG_COLGROUP:
                clearBackTo(isTableContext);
                m_tree.insert(token.tag, m_tokens.attributes());
                m_mode = Mode::InColumnGroup;
                return true;
            case GUMBO_TAG_COL:
                clearBackTo(isTableContext);
                // A lone <col> implies a colgroup and is handled again inside it.
                m_tree.insert(GUMBO_TAG_COLGROUP, {});
                m_mode = Mode::InColumnGroup;
                return false;
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_TFOOT:
            case GUMBO_TAG_THEAD:
                clearBackTo(isTableContext);
                m_tree.insert(token.tag, m_tokens.attributes());
                m_mode = Mode::InTableBody;
                return true;
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
            case GUMBO_TAG_TR:
                clearBackTo(isTableContext);
                // A cell or row implies a tbody: "<table><tr>" builds table and tbody, then the tr
                // is handled again.
                m_tree.insert(GUMBO_TAG_TBODY, {});
                m_mode = Mode::InTableBody;
                return false;
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_SCRIPT:
                // Style and script stay in the table as raw-text elements.
                headElement(token);
                return true;
            default:
                throw GiveUp{__LINE__}; // moved out of the table, or a table inside a table
            }
        case Kind::EndTag:
            if (token.tag == GUMBO_TAG_TABLE) {
                if (!inTableScope(GUMBO_TAG_TABLE))
                    throw GiveUp{__LINE__};
                m_tree.popUntil(GUMBO_TAG_TABLE);
                // The mode comes from what is left open: InCell for a table inside a cell,
                // otherwise usually InBody.
                resetMode();
                return true;
            }
            throw GiveUp{__LINE__};
        case Kind::EndOfFile:
            // End of file inside a table is taken as it is.
            return true;
        }
        return true;
    }

    bool inCaption(Token &token)
    {
        // A table-part start tag or </table> closes the caption and is handled again in InTable;
        // </caption> closes it and is taken.
        const bool closes = (token.kind == Kind::StartTag && kTableParts(token.tag))
                            || isTag(token, Kind::EndTag, GUMBO_TAG_TABLE);
        if (isTag(token, Kind::EndTag, GUMBO_TAG_CAPTION) || closes) {
            if (!inTableScope(GUMBO_TAG_CAPTION))
                throw GiveUp{__LINE__};
            generateImpliedEndTags();
            m_tree.popUntil(GUMBO_TAG_CAPTION);
            // Formatting entries back to the caption's marker go with it.
            m_tree.clearFormattingToMarker();
            m_mode = Mode::InTable;
            return !closes;
        }
        if (token.kind == Kind::EndTag && (kTableParts(token.tag) || token.tag == GUMBO_TAG_BODY || token.tag == GUMBO_TAG_HTML))
            throw GiveUp{__LINE__};
        // Everything else is read as in the body.
        return inBody(token);
    }

    // Keeps white space and takes <col> as void. Any other content closes the colgroup and is
    // handled again in InTable; the current node must be the colgroup.
    bool inColumnGroup(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            if (insertSpace(token))
                return true;
            break;
        case Kind::Comment:
            m_tree.appendComment(token.text);
            return true;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::StartTag:
            if (token.tag == GUMBO_TAG_COL) {
                m_tree.insert(GUMBO_TAG_COL, m_tokens.attributes());
                m_tree.pop();
                return true;
            }
            if (token.tag == GUMBO_TAG_HTML || token.tag == GUMBO_TAG_TEMPLATE)
                throw GiveUp{__LINE__};
            break;
        case Kind::EndTag:
            if (token.tag == GUMBO_TAG_COLGROUP) {
                if (m_tree.currentTag() != GUMBO_TAG_COLGROUP)
                    throw GiveUp{__LINE__};
                m_tree.pop();
                m_mode = Mode::InTable;
                return true;
            }
            if (token.tag == GUMBO_TAG_COL || token.tag == GUMBO_TAG_TEMPLATE)
                throw GiveUp{__LINE__};
            break;
        case Kind::EndOfFile:
            return true;
        }
        if (m_tree.currentTag() != GUMBO_TAG_COLGROUP)
            throw GiveUp{__LINE__};
        m_tree.pop();
        m_mode = Mode::InTable;
        return false;
    }

    bool inTableBody(Token &token)
    {
        if (token.kind == Kind::StartTag) {
            switch (token.tag) {
            case GUMBO_TAG_TR:
                // A <tr> clears back to the section and opens a row there.
                clearBackTo(isSectionContext);
                m_tree.insert(GUMBO_TAG_TR, m_tokens.attributes());
                m_mode = Mode::InRow;
                return true;
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
                clearBackTo(isSectionContext);
                // A bare cell implies a row and is handled again inside it.
                m_tree.insert(GUMBO_TAG_TR, {});
                m_mode = Mode::InRow;
                return false;
            case GUMBO_TAG_CAPTION:
            case GUMBO_TAG_COL:
            case GUMBO_TAG_COLGROUP:
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_TFOOT:
            case GUMBO_TAG_THEAD:
                // A new section, caption or column group closes the open section first.
                return closeSection();
            default:
                break;
            }
        } else if (token.kind == Kind::EndTag) {
            // A section end tag must name a section in table scope.
            if (kSections(token.tag)) {
                if (!inTableScope(token.tag))
                    throw GiveUp{__LINE__};
                clearBackTo(isSectionContext);
                m_tree.pop();
                m_mode = Mode::InTable;
                return true;
            }
            if (token.tag == GUMBO_TAG_TABLE)
                return closeSection();
            if (kTableParts(token.tag) || token.tag == GUMBO_TAG_BODY || token.tag == GUMBO_TAG_HTML)
                throw GiveUp{__LINE__};
        }
        // Anything else follows the table rules.
        return inTable(token);
    }

    bool closeSection()
    {
        // Any open section will do; it is popped and the token is handled again in InTable.
        if (!inTableScope(GUMBO_TAG_TBODY) && !inTableScope(GUMBO_TAG_THEAD) && !inTableScope(GUMBO_TAG_TFOOT))
            throw GiveUp{__LINE__};
        clearBackTo(isSectionContext);
        m_tree.pop();
        m_mode = Mode::InTable;
        return false;
    }

    bool inRow(Token &token)
    {
        if (token.kind == Kind::StartTag) {
            if (token.tag == GUMBO_TAG_TD || token.tag == GUMBO_TAG_TH) {
                clearBackTo(isRowContext);
                m_tree.insert(token.tag, m_tokens.attributes());
                m_mode = Mode::InCell;
                // The marker keeps formatting opened in this cell from leaking out of it;
                // closeCell clears back to it.
                m_tree.formatting.push_back(nullptr);
                return true;
            }
            // Any other table part closes the row and is handled again.
            if (kTableParts(token.tag))
                return closeRow();
        } else if (token.kind == Kind::EndTag) {
            if (token.tag == GUMBO_TAG_TR) {
                if (!inTableScope(GUMBO_TAG_TR))
                    throw GiveUp{__LINE__};
                clearBackTo(isRowContext);
                m_tree.pop();
                m_mode = Mode::InTableBody;
                return true;
            }
            if (token.tag == GUMBO_TAG_TABLE)
                return closeRow();
            // A section end tag first closes the row, then is handled again to close the section.
            if (kSections(token.tag)) {
                if (!inTableScope(token.tag))
                    throw GiveUp{__LINE__};
                return closeRow();
            }
            if (kTableParts(token.tag) || token.tag == GUMBO_TAG_BODY || token.tag == GUMBO_TAG_HTML)
                throw GiveUp{__LINE__};
        }
        return inTable(token);
    }

    bool closeRow()
    {
        // Pops the row and hands the token back to InTableBody.
        if (!inTableScope(GUMBO_TAG_TR))
            throw GiveUp{__LINE__};
        clearBackTo(isRowContext);
        m_tree.pop();
        m_mode = Mode::InTableBody;
        return false;
    }

    void closeCell()
    {
        // Closes up to the nearest td or th, the cell itself, and its formatting entries back to
        // its marker.
        generateImpliedEndTags();
        while (m_tree.currentTag() != GUMBO_TAG_TD && m_tree.currentTag() != GUMBO_TAG_TH)
            m_tree.pop();
        m_tree.pop();
        m_tree.clearFormattingToMarker();
        m_mode = Mode::InRow;
    }

    bool inCell(Token &token)
    {
        if (token.kind == Kind::EndTag) {
            if (token.tag == GUMBO_TAG_TD || token.tag == GUMBO_TAG_TH) {
                if (!inTableScope(token.tag))
                    throw GiveUp{__LINE__};
                generateImpliedEndTags();
                // After implied end tags, the cell must be the current node. "<td><b>x</td>"
                // leaves the b current and gives up.
                if (m_tree.currentTag() != token.tag)
                    throw GiveUp{__LINE__}; // the standard reports it; libgumbo's recovery is its own
                closeCell();
                return true;
            }
            // </table>, </tr> and section end tags close the cell and are handled again in InRow,
            // which then closes the row.
            if (token.tag == GUMBO_TAG_TABLE || kSections(token.tag) || token.tag == GUMBO_TAG_TR) {
                if (!inTableScope(token.tag))
                    throw GiveUp{__LINE__};
                closeCell();
                return false;
            }
            if (kTableParts(token.tag) || token.tag == GUMBO_TAG_BODY || token.tag == GUMBO_TAG_HTML)
                throw GiveUp{__LINE__};
        } else if (token.kind == Kind::StartTag && kTableParts(token.tag)) {
            // A table-part start tag inside a cell closes the cell first.
            if (!inTableScope(GUMBO_TAG_TD) && !inTableScope(GUMBO_TAG_TH))
                throw GiveUp{__LINE__};
            closeCell();
            return false;
        }
        return inBody(token);
    }

    bool afterBody(Token &token)
    {
        switch (token.kind) {
        case Kind::Characters:
            // White space after </body> is added to the body, which is still open.
            if (isAllSpace(token.text))
                return inBody(token);
            break;
        case Kind::Comment:
        case Kind::Doctype:
            throw GiveUp{__LINE__}; // a comment here goes to <html>, past the open body
        case Kind::EndTag:
            if (token.tag == GUMBO_TAG_HTML) {
                m_mode = Mode::AfterAfterBody;
                return true;
            }
            break;
        case Kind::EndOfFile:
            return true;
        default:
            break;
        }
        // Other text and tags go back to InBody and are handled there.
        m_mode = Mode::InBody;
        return false;
    }

    bool afterAfterBody(Token &token)
    {
        switch (token.kind) {
        case Kind::Comment:
            // Comments after </html> go to the document itself.
            m_tree.appendCommentToDocument(token.text);
            return true;
        case Kind::Characters:
            if (isAllSpace(token.text))
                return inBody(token);
            break;
        case Kind::Doctype:
            throw GiveUp{__LINE__};
        case Kind::EndOfFile:
            return true;
        default:
            break;
        }
        m_mode = Mode::InBody;
        return false;
    }

    PageTokenizer m_tokens;
    TreeUnderConstruction m_tree;
    Mode m_mode = Mode::Initial;
    Doctype m_doctype = Doctype::None;
    // The head element, kept for reopening when head elements come after </head>.
    Node *m_head = nullptr;
    // How many elements have gone back into the head.
    int m_headReopened = 0;
    // Set by <pre> and <listing>; run consumes it on the next token.
    bool m_dropNextLineFeed = false;
};

} // namespace

const Node *parseCommonPage(std::string_view page, ParseArena &arena, int *gaveUpAt)
{
    // A page the tokenizer does not accept as plain is refused before parsing, with 0 in gaveUpAt.
    // Each throw carries a positive __LINE__, so 0 marks only this case.
    if (!PageTokenizer::isPlainPage(page)) {
        if (gaveUpAt)
            *gaveUpAt = 0;
        return nullptr;
    }
    try {
        // The parser is a temporary, but the tree it returns lives on in the arena.
        return Parser(page, arena).run();
    } catch (const GiveUp &gaveUp) {
        if (gaveUpAt)
            *gaveUpAt = gaveUp.where;
        return nullptr;
    }
}

} // namespace spreadsheet::html
