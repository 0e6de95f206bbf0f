#pragma once
// A guard in front of the HTML parser. The parser's work grows with the square of how deep
// elements nest and with the square of an element's attributes, so a page of a few hundred
// kilobytes could take minutes and gigabytes; no real page comes near the limits here. Start tags
// nested deeper than the limit (and their end tags) are dropped before parsing, their text stays;
// attributes past the limit of one element are dropped. Elements of text stop an eighth short of
// the limit, so that blocks and tables opened inside a run of them left open keep their tags.
//
// Depth is counted as the parser builds its tree: the end tag of a formatting element (<b>, <a>,
// <font>, ...) does not close the blocks opened inside it, an end tag that meets a block on its
// way down closes nothing, and the text of <script>, <style> and the like ends only at their own
// end tag, in any letter case.

#include <QByteArray>
#include <QByteArrayView>

namespace spreadsheet {

constexpr int kMaxNestingDepth = 512;
constexpr int kMaxAttributes = 256;

// HTML's white space, as its tokenizer reads it between and within tags.
inline bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Tag names are read in ASCII, whatever the locale.
inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the end tag of the raw-text element `name` ("script", lower case) starts at or after
// `from`: in any letter case and followed by what ends a tag name, as the parser reads it;
// `bytes.size()` when there is none.
qsizetype rawTextEnd(QByteArrayView bytes, qsizetype from, QByteArrayView name);

// `utf8` with the start and end tags of elements nested deeper than `maxDepth` removed and the
// attributes of an element past `maxAttributes` dropped; the same bytes when nothing goes past.
QByteArray limitNesting(const QByteArray &utf8, int maxDepth = kMaxNestingDepth, int maxAttributes = kMaxAttributes);

// The same, with how many tables nested past the limit lost their table tag (their rows and
// cells then read as text), for the run to tell.
struct LimitedHtml
{
    QByteArray bytes;
    int tablesFlattened = 0;
};
LimitedHtml limitNestingCounted(const QByteArray &utf8, int maxDepth = kMaxNestingDepth,
                                int maxAttributes = kMaxAttributes);

} // namespace spreadsheet
