/*
 * Builds text from HTML pieces with two flags: m_lineHasText tells whether the current line has
 * visible text, and m_pendingSpace holds back a collapsed space until more text follows, which is
 * how the leading and trailing white space of a line disappear.
 */
#include "spreadsheet/text_builder.h"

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

} // namespace

void TextBuilder::appendText(QStringView raw)
{
    for (QChar c : raw) {
        if (isCollapsible(c)) {
            // Only a space after text on the line is kept pending: "  a \n b " gives "a b".
            m_pendingSpace = m_lineHasText;
            continue;
        }
        if (m_pendingSpace)
            m_text.append(u' ');
        m_pendingSpace = false;
        m_text.append(c);
        m_lineHasText = true;
    }
}

void TextBuilder::appendPreformatted(QStringView raw)
{
    if (m_pendingSpace)
        m_text.append(u' ');
    m_pendingSpace = false;
    for (QChar c : raw) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lineBreak();
            continue;
        }
        m_text.append(c);
        m_lineHasText = true;
    }
}

void TextBuilder::blockBoundary()
{
    // Repeated boundaries add no blank lines, unlike lineBreak.
    if (m_lineHasText)
        lineBreak();
    m_pendingSpace = false;
}

void TextBuilder::lineBreak()
{
    m_text.append(u'\n');
    m_lineHasText = false;
    m_pendingSpace = false;
}

QString TextBuilder::take()
{
    while (m_text.endsWith(u'\n'))
        m_text.chop(1);
    QString result = std::move(m_text);
    m_text.clear();
    m_lineHasText = false;
    m_pendingSpace = false;
    return result;
}

} // namespace spreadsheet
