/*
 * Splits a page into tokens: characters, start and end tags with their attributes, comments and
 * doctypes. It handles only the plain cases and throws GiveUp wherever HTML would recover from a
 * slip by rules of its own, leaving such pages to libgumbo. next() is the one entry point: it
 * reads m_page from m_at and dispatches on the bytes after each '<'. While m_rawTag is set, the
 * next call reads that element's raw text up to its end tag. Token texts and attributes are views
 * into the page or into the reused buffers m_text, m_tagName and m_attributeText, so a later call
 * may overwrite them.
 */
#include "spreadsheet/html/page_tokenizer.h"

#include "spreadsheet/html/character_references.h"
#include "spreadsheet/html/nesting_limit.h"

#include <cstdint>
#include <cstring>

namespace spreadsheet::html {

namespace {

bool isAsciiAlphanumeric(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }
// ASCII-only lowering, whatever the locale; bytes of UTF-8 sequences pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Encodes one code point as one to four UTF-8 bytes, e.g. U+00E9 gives 0xC3 0xA9. It is only given
// code points isPlainCodePoint accepts, so no surrogate or value past U+10FFFF reaches it.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Whether a numeric reference to `c` gives `c` itself with no error. The others (NUL, controls,
// the C1 range read as windows-1252, surrogates, noncharacters, past U+10FFFF) are left to
// libgumbo.
bool isPlainCodePoint(char32_t c)
{
    if (c == '\t' || c == '\n' || c == '\f')
        return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0x10FFFF)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    // (c & 0xFFFE) == 0xFFFE catches the last two code points of every plane, e.g. U+FFFE, U+1FFFF
    // and U+10FFFF.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

// Whether all eight bytes of `word` are printable ASCII (0x20 to 0x7E), tested at once.
bool allPrintableAscii(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = ones * 0x80;
    // Subtracting 0x20 sets a byte's high bit for a byte under 0x20, e.g. 0x0A becomes 0xEA, while
    // 'A' (0x41) becomes 0x21. A borrow can flag a higher byte too, but only when some byte
    // already failed, so the answer is false either way.
    const std::uint64_t below = (word - ones * 0x20) & ~word & highs; // some byte under 0x20
    // XOR with 0x7F turns each DEL byte into zero, and the next line finds zero bytes by the same
    // borrow test.
    const std::uint64_t deletes = word ^ (ones * 0x7F);
    const std::uint64_t hasDelete = (deletes - ones) & ~deletes & highs;
    // Any byte with its high bit set is not ASCII and fails here.
    return ((word & highs) | below | hasDelete) == 0;
}

} // namespace

// Whether the page is well-formed UTF-8 holding only plain characters. It allows no control but
// tab, LF, FF and CR, and rejects DEL, C1 code points, surrogates, noncharacters and U+FEFF. The
// eight-byte loop skips runs of printable ASCII, and every other byte is checked on its own.
bool PageTokenizer::isPlainPage(std::string_view page)
{
    const auto *p = reinterpret_cast<const unsigned char *>(page.data());
    const auto *end = p + page.size();
    while (p < end) {
        // memcpy reads the eight bytes whatever their alignment.
        for (std::uint64_t word; end - p >= 8 && (std::memcpy(&word, p, 8), allPrintableAscii(word));)
            p += 8; // runs of plain text, eight bytes at a time
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r')
                return false;
            if (c == 0x7F)
                return false;
            ++p;
            continue;
        }
        char32_t code;
        int length;
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up only code
        // points past U+10FFFF. These and stray continuation bytes all fall to the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1F;
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0F;
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07;
            length = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the page fails.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and what lies past U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        // Example: E2 82 AC decodes to 0x20AC and passes; EF BB BF decodes to 0xFEFF and fails.
        if (!isPlainCodePoint(code) || code == 0xFEFF)
            return false;
        p += length;
    }
    return true;
}

void PageTokenizer::skipSpace()
{
    while (!atEnd() && isHtmlSpace(m_page[m_at]))
        ++m_at;
}

// Called with m_at on a '&'. On success it appends the decoded reference to out and moves m_at
// past its ';'. It returns false with m_at unmoved when the '&' starts no reference and is plain
// text. A reference that needs HTML's recovery rules throws GiveUp: one with no digits, no ';', an
// unknown name or a code point isPlainCodePoint refuses.
bool PageTokenizer::appendReference(std::string &out)
{
    const std::size_t start = m_at + 1;
    // A '&' as the last byte of the page is text.
    if (start >= m_page.size())
        return false;
    const char first = m_page[start];
    if (first == '#') {
        std::size_t i = start + 1;
        const bool hex = i < m_page.size() && (m_page[i] == 'x' || m_page[i] == 'X');
        if (hex)
            ++i;
        char32_t code = 0;
        const std::size_t digitsFrom = i;
        // At most eight digits are read, so code cannot pass 99999999 or 0xFFFFFFFF. A longer run
        // leaves a digit where ';' is expected and gives up.
        for (; i < m_page.size() && i - digitsFrom < 8; ++i) {
            const char d = m_page[i];
            int value;
            if (d >= '0' && d <= '9')
                value = d - '0';
            else if (hex && lower(d) >= 'a' && lower(d) <= 'f')
                value = lower(d) - 'a' + 10;
            else
                break;
            // Example: "&#x41;" reads 4, then 4*16+1 = 65; the ';' check passes and "A" is
            // appended.
            code = code * (hex ? 16 : 10) + char32_t(value);
        }
        if (i == digitsFrom || i >= m_page.size() || m_page[i] != ';' || !isPlainCodePoint(code))
            throw GiveUp{10000 + __LINE__};
        appendUtf8(out, code);
        m_at = i + 1;
        return true;
    }
    if (!isAsciiAlphanumeric(first))
        return false; // "A & B": the '&' is text
    std::size_t i = start;
    // Names are capped at 40 characters, so a longer run stops on a letter short of its ';' and
    // gives up.
    while (i < m_page.size() && isAsciiAlphanumeric(m_page[i]) && i - start < 40)
        ++i;
    // Only a whole name closed by ';' is read here; a name without it, or a prefix of a longer
    // run of letters, is matched by rules of its own that libgumbo keeps.
    if (i >= m_page.size() || m_page[i] != ';')
        throw GiveUp{10000 + __LINE__};
    // The name is looked up without its ';', and a null result means no such name.
    const char *characters = namedCharacterReference(m_page.substr(start, i - start));
    if (!characters)
        throw GiveUp{10000 + __LINE__};
    out += characters;
    m_at = i + 1;
    return true;
}

// The text of the page from `from` to `to` with references decoded (unless `kind` is Raw) and
// carriage returns read as line feeds; a view into the page when nothing changes.
std::string_view PageTokenizer::decoded(std::size_t from, std::size_t to, RawText kind)
{
    const std::string_view span = m_page.substr(from, to - from);
    // Every kind but Raw decodes references; Raw text, such as comments and script, only has its
    // carriage returns changed.
    const bool references = kind != RawText::Raw && span.find('&') != std::string_view::npos;
    if (!references && span.find('\r') == std::string_view::npos)
        return span;
    // The result lives in m_text, which each such call clears, so a view from an earlier call is
    // lost once another decoding is needed.
    m_text.clear();
    // appendReference reads from m_at, so the loop borrows it and restores it for the caller.
    const std::size_t saved = m_at;
    for (m_at = from; m_at < to;) {
        const char c = m_page[m_at];
        if (c == '\r') {
            m_text += '\n';
            // CR LF becomes one line feed and a lone CR one too: "a\r\nb" and "a\rb" both give
            // "a\nb".
            m_at += m_at + 1 < to && m_page[m_at + 1] == '\n' ? 2 : 1;
        } else if (c == '&' && references) {
            if (!appendReference(m_text)) {
                m_text += c;
                ++m_at;
            } else if (m_at > to) {
                throw GiveUp{10000 + __LINE__}; // a reference running past the end of the text
            }
        } else {
            m_text += c;
            ++m_at;
        }
    }
    m_at = saved;
    return m_text;
}

// Returns the next token, or a default Token once the page is used up.
Token PageTokenizer::next()
{
    if (m_rawTag != GUMBO_TAG_UNKNOWN)
        return rawText();
    if (atEnd())
        return Token{};
    if (m_page[m_at] != '<')
        return text();
    const std::size_t at = m_at;
    if (at + 1 >= m_page.size())
        return text(); // a '<' at the very end is text
    const char c = m_page[at + 1];
    if (isAsciiLetter(c)) {
        m_at = at + 1;
        return tag(false);
    }
    if (c == '/') {
        if (at + 2 < m_page.size() && isAsciiLetter(m_page[at + 2])) {
            m_at = at + 2;
            return tag(true);
        }
        if (at + 2 < m_page.size() && m_page[at + 2] == '>')
            throw GiveUp{10000 + __LINE__}; // "</>" is dropped
        m_at = at + 2;
        return bogusComment();
    }
    if (c == '!') {
        if (m_page.compare(at + 2, 2, "--") == 0) {
            m_at = at + 4;
            return comment();
        }
        // "<!DOCTYPE" in any letter case; nine bytes cover "<!" and the seven letters.
        if (m_page.size() - at >= 9 && strncasecmp(m_page.data() + at + 2, "doctype", 7) == 0) {
            m_at = at + 9;
            return doctype();
        }
        m_at = at + 2;
        return bogusComment(); // "<![if ...]>" and the like
    }
    if (c == '?') {
        // m_at stays on the '?', so the comment's text starts with it; after "</" and "<!" the
        // text starts past the punctuation.
        m_at = at + 1;
        return bogusComment(); // "<?xml ...?>"
    }
    return text(); // a '<' that starts no tag is text
}

// Called with m_at on a byte of text, possibly a '<' that starts no markup, so the search for the
// next '<' begins one past it.
Token PageTokenizer::text()
{
    // The run goes on to the next '<' that may start markup; a '<' that cannot is part of it.
    const std::size_t from = m_at;
    std::size_t to = m_at + 1;
    for (;;) {
        // A '<' followed by a letter, '/', '!' or '?' ends the run, since next() reads that as
        // markup. In "a < b<p>" the '<' before the space stays text, and the run ends at "<p>".
        const void *lt = std::memchr(m_page.data() + to, '<', m_page.size() - to);
        if (!lt) {
            to = m_page.size();
            break;
        }
        to = std::size_t(static_cast<const char *>(lt) - m_page.data());
        if (to + 1 < m_page.size()) {
            const char c = m_page[to + 1];
            if (isAsciiLetter(c) || c == '/' || c == '!' || c == '?')
                break;
        } else {
            break;
        }
        ++to;
    }
    if (to + 1 == m_page.size() && m_page[to] == '<')
        to = m_page.size(); // the '<' at the very end joins the run
    Token token;
    token.kind = Token::Kind::Characters;
    token.text = decoded(from, to, RawText::Escaped);
    m_at = to;
    return token;
}

// Reads a tag name from just after "<" or "</" up to a space, '/' or '>', then the tag's
// attributes. A name with capitals is lowered into m_tagName, so the page is copied only then.
// Attributes stay in m_attributes, not the token, until the next tag replaces them. An end tag
// with attributes, or with "/>", gives up.
Token PageTokenizer::tag(bool end)
{
    const std::size_t from = m_at;
    bool upper = false;
    while (!atEnd() && !isHtmlSpace(m_page[m_at]) && m_page[m_at] != '/' && m_page[m_at] != '>') {
        upper = upper || (m_page[m_at] >= 'A' && m_page[m_at] <= 'Z');
        ++m_at;
    }
    if (atEnd())
        throw GiveUp{10000 + __LINE__}; // a tag left open at the end
    std::string_view name = m_page.substr(from, m_at - from);
    if (upper) {
        m_tagName.assign(name);
        for (char &c : m_tagName)
            c = lower(c);
        name = m_tagName;
    }
    Token token;
    token.kind = end ? Token::Kind::EndTag : Token::Kind::StartTag;
    // m_tags gets the lowered name and gumbo_tagn_enum for the lookup. The lambda passes the
    // length, since the view is not NUL-terminated.
    token.tag = m_tags(name, [](std::string_view n) { return gumbo_tagn_enum(n.data(), unsigned(n.size())); });
    readAttributes(token);
    if (end && (!m_attributes.empty() || token.selfClosing))
        throw GiveUp{10000 + __LINE__};
    return token;
}

// Reads attributes up to the tag's '>' or "/>" into m_attributes. Names and values are first kept
// as Spans, offsets into the page or into m_attributeText, because that buffer may reallocate as
// lowered names and decoded values are appended. Views are taken only at the end. Several slips
// throw GiveUp: a '=' or quote where a name should start, a quote or '<' in a name or unquoted
// value, a quoted value run into the next name, a missing value, or a stray '/'.
void PageTokenizer::readAttributes(Token &token)
{
    std::vector<std::pair<Span, Span>> &pending = m_pending;
    pending.clear();
    m_attributes.clear();
    m_attributeText.clear();
    const auto view = [&](const Span &s) {
        return s.inBuffer ? std::string_view(m_attributeText).substr(s.from, s.length) : m_page.substr(s.from, s.length);
    };
    for (;;) {
        skipSpace();
        if (atEnd())
            throw GiveUp{10000 + __LINE__};
        const char c = m_page[m_at];
        if (c == '>') {
            ++m_at;
            break;
        }
        if (c == '/') {
            if (m_at + 1 < m_page.size() && m_page[m_at + 1] == '>') {
                token.selfClosing = true;
                m_at += 2;
                break;
            }
            throw GiveUp{10000 + __LINE__};
        }
        if (c == '=' || c == '"' || c == '\'' || c == '<')
            throw GiveUp{10000 + __LINE__};
        // The name.
        const std::size_t nameFrom = m_at;
        bool upper = false;
        while (!atEnd()) {
            const char n = m_page[m_at];
            if (isHtmlSpace(n) || n == '/' || n == '>' || n == '=')
                break;
            if (n == '"' || n == '\'' || n == '<')
                throw GiveUp{10000 + __LINE__};
            upper = upper || (n >= 'A' && n <= 'Z');
            ++m_at;
        }
        Span name{false, nameFrom, m_at - nameFrom};
        if (upper) {
            name = {true, m_attributeText.size(), name.length};
            for (std::size_t i = nameFrom; i < m_at; ++i)
                m_attributeText += lower(m_page[i]);
        }
        // An attribute without '=' keeps this empty value, e.g. "<td nowrap>" gives nowrap an
        // empty string.
        Span value{false, 0, 0};
        skipSpace();
        if (atEnd())
            throw GiveUp{10000 + __LINE__};
        if (m_page[m_at] == '=') {
            ++m_at;
            skipSpace();
            if (atEnd())
                throw GiveUp{10000 + __LINE__};
            const char q = m_page[m_at];
            std::size_t valueFrom;
            std::size_t valueTo;
            if (q == '"' || q == '\'') {
                valueFrom = m_at + 1;
                // A quoted value runs to the same quote and may hold '>' and spaces, so b="2 > 3"
                // is one value.
                const std::size_t close = m_page.find(q, valueFrom);
                if (close == std::string_view::npos)
                    throw GiveUp{10000 + __LINE__};
                valueTo = close;
                m_at = close + 1;
                if (!atEnd() && !isHtmlSpace(m_page[m_at]) && m_page[m_at] != '/' && m_page[m_at] != '>')
                    throw GiveUp{10000 + __LINE__}; // no space before the next attribute
            } else {
                if (q == '>')
                    throw GiveUp{10000 + __LINE__}; // a missing value
                valueFrom = m_at;
                while (!atEnd() && !isHtmlSpace(m_page[m_at]) && m_page[m_at] != '>') {
                    const char v = m_page[m_at];
                    if (v == '"' || v == '\'' || v == '<' || v == '=' || v == '`')
                        throw GiveUp{10000 + __LINE__};
                    ++m_at;
                }
                valueTo = m_at;
            }
            const std::string_view raw = m_page.substr(valueFrom, valueTo - valueFrom);
            // A value is copied into m_attributeText only when it has a reference or CR to decode;
            // otherwise it stays a span of the page.
            if (raw.find('&') == std::string_view::npos && raw.find('\r') == std::string_view::npos) {
                value = {false, valueFrom, valueTo - valueFrom};
            } else {
                const std::size_t saved = m_at;
                // The view decoded returns lives in m_text, so it is appended to m_attributeText
                // at once.
                const std::string_view text = decoded(valueFrom, valueTo, RawText::Escaped);
                m_at = saved;
                value = {true, m_attributeText.size(), text.size()};
                m_attributeText += text;
            }
        }
        // libgumbo runs the name of an attribute given twice into the next one's: such tags are
        // left to it.
        for (const auto &[known, knownValue] : pending) {
            // Names compare after lowering, so "A" and "a" count as a duplicate; each new name is
            // checked against every earlier one.
            if (view(known) == view(name))
                throw GiveUp{10000 + __LINE__};
        }
        pending.emplace_back(name, value);
    }
    m_attributes.reserve(pending.size());
    for (const auto &[name, value] : pending)
        m_attributes.push_back({view(name), view(value)});
}

// Called with m_at just after "<!--". The comment runs to the first "-->", and its text is kept
// raw, with no references decoded.
Token PageTokenizer::comment()
{
    // "<!-->", "<!--->" and "--!>" end a comment by rules of their own.
    if (!atEnd() && (m_page[m_at] == '>' || m_page.compare(m_at, 2, "->") == 0))
        throw GiveUp{10000 + __LINE__};
    const std::size_t close = m_page.find("-->", m_at);
    if (close == std::string_view::npos)
        throw GiveUp{10000 + __LINE__};
    const std::string_view body = m_page.substr(m_at, close - m_at);
    // Any "--!" in the body gives up, even one not followed by '>', because "--!>" would end the
    // comment early.
    if (body.find("--!") != std::string_view::npos)
        throw GiveUp{10000 + __LINE__};
    return commentToken(close, 3);
}

// The comment whose text runs from here to `close`, its closing markup `closing` bytes long.
Token PageTokenizer::commentToken(std::size_t close, std::size_t closing)
{
    Token token;
    token.kind = Token::Kind::Comment;
    token.text = decoded(m_at, close, RawText::Raw);
    m_at = close + closing;
    return token;
}

// Markup that is neither a tag nor a comment nor a doctype is read as a comment up to the next '>'.
Token PageTokenizer::bogusComment()
{
    const std::size_t close = m_page.find('>', m_at);
    if (close == std::string_view::npos)
        throw GiveUp{10000 + __LINE__};
    return commentToken(close, 1);
}

// The doctype runs to the first '>'. Its body is not parsed, only judged plain or not.
Token PageTokenizer::doctype()
{
    const std::size_t close = m_page.find('>', m_at);
    if (close == std::string_view::npos)
        throw GiveUp{10000 + __LINE__};
    std::string_view body = m_page.substr(m_at, close - m_at);
    m_at = close + 1;
    Token token;
    token.kind = Token::Kind::Doctype;
    const auto trim = [](std::string_view s) {
        while (!s.empty() && isHtmlSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && isHtmlSpace(s.back()))
            s.remove_suffix(1);
        return s;
    };
    const bool spaced = !body.empty() && isHtmlSpace(body.front());
    body = trim(body);
    // Only "<!DOCTYPE html>" with space before the name is plain, in any case and with any space
    // around the name. "<!doctypehtml>", or one with a public identifier, is not.
    token.plainDoctype = spaced && body.size() == 4 && strncasecmp(body.data(), "html", 4) == 0;
    return token;
}

// Where a script's text ends. Inside "<!--" ... "-->" a "<script" opens a part where "</script"
// does not end the script but that part, as HTML's script states read it.
std::size_t PageTokenizer::scriptTextEnd(std::size_t from) const
{
    enum class State { Data, Escaped, DoubleEscaped } state = State::Data;
    const auto followedByScript = [&](std::size_t at) { // "script" then what ends a tag name
        return m_page.size() - at > 6 && strncasecmp(m_page.data() + at, "script", 6) == 0
               && (isHtmlSpace(m_page[at + 6]) || m_page[at + 6] == '/' || m_page[at + 6] == '>');
    };
    // dashes counts the '-' bytes just before the current one, so "-->" with two or more dashes
    // leaves either escaped state.
    int dashes = 0;
    for (std::size_t i = from; i < m_page.size(); ++i) {
        const char c = m_page[i];
        if (c == '-') {
            ++dashes;
            continue;
        }
        const int dashesBefore = dashes;
        dashes = 0;
        if (c == '>' && dashesBefore >= 2 && state != State::Data) {
            state = State::Data;
            continue;
        }
        if (c != '<')
            continue;
        const bool slash = i + 1 < m_page.size() && m_page[i + 1] == '/';
        switch (state) {
        case State::Data:
            if (slash && followedByScript(i + 2))
                return i;
            if (m_page.compare(i + 1, 3, "!--") == 0) {
                state = State::Escaped;
                // The dashes of "<!--" already count, so "<!-->" returns to Data at once; i moves
                // onto the last dash.
                dashes = 2;
                i += 3;
            }
            break;
        case State::Escaped:
            if (slash && followedByScript(i + 2))
                return i;
            // Example: in "<!--<script>x</script>y--></script>" the inner "<script>" enters
            // DoubleEscaped, and its "</script>" returns to Escaped. Then "-->" returns to Data,
            // and the last "</script>" ends the text.
            if (followedByScript(i + 1)) {
                state = State::DoubleEscaped;
                i += 6;
            }
            break;
        case State::DoubleEscaped:
            if (slash && followedByScript(i + 2)) {
                state = State::Escaped;
                i += 7;
            }
            break;
        }
    }
    // With no end tag the page's size comes back, which rawText treats as a reason to give up.
    return m_page.size();
}

// Reads the text of the element m_rawTag names. m_rawTag is cleared first, so the call after this
// one reads normally. Script text ends where scriptTextEnd finds; other elements end at their own
// end tag through rawTextEnd, given gumbo's lower-case name. Only Escaped text has references
// decoded.
Token PageTokenizer::rawText()
{
    const RawText kind = m_rawKind;
    const char *name = gumbo_normalized_tagname(m_rawTag);
    m_rawTag = GUMBO_TAG_UNKNOWN;
    const std::size_t from = m_at;
    const std::size_t end = kind == RawText::Script
                                ? scriptTextEnd(from)
                                : std::size_t(rawTextEnd(QByteArrayView(m_page.data(), qsizetype(m_page.size())),
                                                         qsizetype(from), QByteArrayView(name)));
    if (end >= m_page.size())
        throw GiveUp{10000 + __LINE__}; // no end tag
    Token token;
    // Text before the end tag is returned now and m_at is left on its '<', so the next call reads
    // the end tag as an ordinary tag.
    if (end > from) {
        token.kind = Token::Kind::Characters;
        token.text = decoded(from, end, kind == RawText::Escaped ? RawText::Escaped : RawText::Raw);
        m_at = end;
        return token;
    }
    // With no text in between, m_at skips "</" and the end tag is read here.
    m_at = end + 2;
    return tag(true);
}

} // namespace spreadsheet::html
