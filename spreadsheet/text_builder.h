#pragma once
// Gathers the text of a piece of HTML as a browser renders it: runs of white space collapse to
// one space, lines are trimmed, block boundaries end a line only when the line has text, and a
// <br> always ends one.

#include <QString>

namespace spreadsheet {

class TextBuilder
{
public:
    void appendText(QStringView raw);
    // Text inside <pre>: white space kept, line feeds end lines.
    void appendPreformatted(QStringView raw);
    void blockBoundary();
    void lineBreak();

    bool isEmpty() const { return m_text.isEmpty(); }
    // The text so far without trailing line breaks; the builder is emptied.
    QString take();

private:
    QString m_text;
    bool m_lineHasText = false;
    bool m_pendingSpace = false;
};

} // namespace spreadsheet
