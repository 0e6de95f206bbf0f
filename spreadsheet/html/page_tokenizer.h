#pragma once
// The tokenizer of our own page parser (common_page_parser.h): it cuts a page into tags, runs of
// text, comments and a doctype as HTML's tokenizer does, for the markup report pages are made of.
// Whatever it does not read exactly as libgumbo would (a reference without its ';', a quote in an
// unquoted value, an attribute given twice, a tag left open at the end...) makes it give up, and
// libgumbo reads the page instead.
//
// Runs of text are cut where a tag or comment starts, never inside; a run's text is a view into
// the page where it needs no decoding, into the tokenizer's own buffer where it does (references,
// carriage returns). Views hold until the next token is asked for.

#include "spreadsheet/html/short_name_cache.h"

#include <gumbo.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spreadsheet::html {

// Thrown when the page holds what our parser leaves to libgumbo.
struct GiveUp
{
    int where; // the source line that gave up, for tuning
};

struct TagAttribute
{
    std::string_view name;
    std::string_view value;
};

struct Token
{
    enum class Kind { Characters, StartTag, EndTag, Comment, Doctype, EndOfFile };
    Kind kind = Kind::EndOfFile;
    GumboTag tag = GUMBO_TAG_UNKNOWN; // start and end tags
    bool selfClosing = false;
    bool plainDoctype = false; // <!DOCTYPE html>, with no public or system identifier
    std::string_view text; // characters or a comment's text
};

// How the text of an element such as <style> or <title> is read until its end tag.
enum class RawText { Raw, Escaped, Script }; // Escaped: references are decoded (title, textarea)

class PageTokenizer
{
public:
    // `page` is UTF-8 that passed isPlainPage(); it must outlive the tokenizer.
    explicit PageTokenizer(std::string_view page) : m_page(page) {}

    Token next();
    // The attributes of the last start tag, in the page's order.
    const std::vector<TagAttribute> &attributes() const { return m_attributes; }
    // The next token is the text of the element `tag` just opened, up to its end tag.
    void readRawText(GumboTag tag, RawText kind)
    {
        m_rawTag = tag;
        m_rawKind = kind;
    }

    // Whether `page` holds only what the tokenizer reads as libgumbo does: UTF-8 without NUL,
    // control characters (but tab, line feed, form feed and carriage return), noncharacters or a
    // byte order mark, which libgumbo reports or replaces.
    static bool isPlainPage(std::string_view page);

private:
    Token rawText();
    std::size_t scriptTextEnd(std::size_t from) const;
    Token text();
    Token tag(bool end);
    Token comment();
    Token bogusComment();
    Token commentToken(std::size_t close, std::size_t closing);
    Token doctype();
    void readAttributes(Token &token);
    // Decodes the reference at m_at (an '&') onto `out`; false when the '&' stands for itself.
    bool appendReference(std::string &out);
    std::string_view decoded(std::size_t from, std::size_t to, RawText kind);
    void skipSpace();
    bool atEnd() const { return m_at >= m_page.size(); }

    std::string_view m_page;
    std::size_t m_at = 0;
    GumboTag m_rawTag = GUMBO_TAG_UNKNOWN;
    RawText m_rawKind = RawText::Raw;
    std::string m_text; // decoded text of the current token
    std::string m_attributeText; // decoded names and values of the current tag
    std::vector<TagAttribute> m_attributes;
    // Where the current tag's names and values stand while it is read: in the page, or in
    // m_attributeText (which may move as it grows).
    struct Span
    {
        bool inBuffer;
        std::size_t from;
        std::size_t length;
    };
    std::vector<std::pair<Span, Span>> m_pending; // each name and value, kept for the next tag
    std::string m_tagName;
    ShortNameCache<GumboTag> m_tags; // tags by name
};

} // namespace spreadsheet::html
