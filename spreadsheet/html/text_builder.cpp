/*
 * Builds the text in one QString, one line after another. lineBreak closes the current LineInfo
 * and records where the next line starts, and takeLines or takeAll cut the string back into lines
 * and reset the builder. Each append that shows a visible character merges its style and link into
 * the current line once. White space waits as a pending space until more text follows on the line.
 */
#include "spreadsheet/html/text_builder.h"

namespace spreadsheet {

namespace {

bool isCollapsible(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\r': case '\f':
        return true;
    default:
        return false;
    }
}

// Whether collapsing white space leaves `text` as it is: no white space at either end, and
// single spaces alone between words.
bool isCollapsed(QStringView text)
{
    // Empty text counts as not collapsed, so appendWholeText passes it to appendText, which starts
    // no run.
    if (text.isEmpty() || isCollapsible(text.front()) || isCollapsible(text.back()))
        return false;
    bool afterSpace = false;
    for (const QChar c : text) {
        if (!isCollapsible(c)) {
            afterSpace = false;
            continue;
        }
        if (c != u' ' || afterSpace)
            return false;
        afterSpace = true;
    }
    return true;
}

} // namespace

void SharedStyle::add(const RunStyle &run)
{
    // The first run fixes the colour that later runs are compared against. The flags start true,
    // so the first run sets them and later runs can only clear them.
    if (!m_any) {
        m_color = run.color;
    } else if (m_color != run.color) {
        m_colorAgrees = false;
    }
    m_any = true;
    m_bold = m_bold && run.bold;
    m_italic = m_italic && run.italic;
    m_underline = m_underline && run.underline;
}

void SharedStyle::add(const SharedStyle &other)
{
    if (!other.m_any)
        return;
    RunStyle run = other.common();
    // common() gives a disagreeing colour as -1, which would match a line whose runs all use the
    // default colour. The flag is carried over so the disagreement survives the merge.
    const bool otherAgrees = other.m_colorAgrees;
    add(run);
    if (!otherAgrees)
        m_colorAgrees = false;
}

RunStyle SharedStyle::common() const
{
    if (!m_any)
        return {};
    return {m_bold, m_italic, m_underline, m_colorAgrees ? m_color : -1};
}

void TextBuilder::startRun(const RunStyle &style, const QString &link)
{
    m_current.style.add(style);
    if (!link.isEmpty() && m_current.link.isEmpty())
        m_current.link = link;
}

void TextBuilder::appendText(QStringView raw, const RunStyle &style, const QString &link)
{
    bool styled = false;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    while (i < n) {
        if (isCollapsible(raw[i])) {
            // A space waits only once the line has text, so leading white space on a line is
            // dropped. For example, "  a  b " on a fresh line gives "a b", with one space still
            // pending.
            m_pendingSpace = m_lineHasText;
            ++i;
            continue;
        }
        // A run of visible characters is appended in one piece.
        qsizetype end = i + 1;
        while (end < n && !isCollapsible(raw[end]))
            ++end;
        // The style counts once per call, and only when a visible character arrives, so a call
        // holding only white space leaves the line's style as it was.
        if (!styled) {
            startRun(style, link);
            styled = true;
        }
        if (m_pendingSpace)
            m_text.append(u' ');
        m_pendingSpace = false;
        m_text.append(raw.mid(i, end - i));
        m_lineHasText = true;
        i = end;
    }
}

void TextBuilder::appendWholeText(const QString &raw, const RunStyle &style, const QString &link)
{
    // An empty builder has no line break, so no text before on the line and no space waiting.
    if (m_text.isEmpty() && isCollapsed(raw)) {
        startRun(style, link);
        m_text = raw;
        m_lineHasText = true;
        return;
    }
    appendText(QStringView(raw), style, link);
}

void TextBuilder::appendPreformatted(QStringView raw, const RunStyle &style, const QString &link)
{
    if (m_pendingSpace)
        m_text.append(u' ');
    m_pendingSpace = false;
    bool styled = false;
    for (QChar c : raw) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lineBreak();
            styled = false;
            continue;
        }
        // White space marks the line as having text but adds no style. After each line feed the
        // style is added again for the new line.
        if (!styled && !c.isSpace()) {
            startRun(style, link);
            styled = true;
        }
        m_text.append(c);
        m_lineHasText = true;
    }
}

void TextBuilder::blockBoundary()
{
    if (m_lineHasText)
        lineBreak();
    m_pendingSpace = false;
}

void TextBuilder::lineBreak()
{
    m_text.append(u'\n');
    m_finished.push_back(std::move(m_current));
    // The next line starts just past the '\n', so a finished line ends one character before the
    // next line's start.
    m_current = LineInfo{m_text.size(), SharedStyle(), QString()};
    m_lineHasText = false;
    m_pendingSpace = false;
}

std::vector<TextBuilder::Line> TextBuilder::takeLines()
{
    std::vector<Line> lines;
    lines.reserve(m_finished.size() + 1);
    for (size_t i = 0; i <= m_finished.size(); ++i) {
        const LineInfo &line = i < m_finished.size() ? m_finished[i] : m_current;
        // A line ends just before the '\n' that sits before the next line's start, and the last
        // line runs to the end. For "ab\ncd", starts 0 and 3 give "ab" and "cd".
        const qsizetype end = i + 1 < m_finished.size() ? m_finished[i + 1].start - 1
                            : i + 1 == m_finished.size() ? m_current.start - 1
                                                         : m_text.size();
        lines.push_back({m_text.mid(line.start, end - line.start), line.style, line.link});
    }
    // Trailing empty lines, such as those after a final <br>, are dropped, but leading ones stay.
    while (!lines.empty() && lines.back().text.isEmpty())
        lines.pop_back();
    *this = TextBuilder();
    return lines;
}

TextBuilder::Line TextBuilder::takeAll()
{
    if (m_finished.empty()) { // one line, the usual case: no copies
        Line all{std::move(m_text), m_current.style, std::move(m_current.link)};
        *this = TextBuilder();
        return all;
    }
    Line all;
    const std::vector<Line> lines = takeLines();
    // Empty lines before the text (a cell starting with <br>) carry nothing of its value.
    size_t first = 0;
    while (first < lines.size() && lines[first].text.isEmpty())
        ++first;
    for (size_t i = first; i < lines.size(); ++i) {
        if (i > first)
            all.text += u'\n';
        all.text += lines[i].text;
        // A line with no run has an empty style and adds nothing, so the shared style comes only
        // from lines that showed text.
        all.style.add(lines[i].style);
        if (all.link.isEmpty())
            all.link = lines[i].link;
    }
    return all;
}

} // namespace spreadsheet
