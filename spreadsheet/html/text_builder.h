#pragma once
// Gathers the text of a piece of HTML as a browser renders it: runs of white space collapse to
// one space, lines are trimmed, block boundaries end a line only when the line has text, and a
// <br> always ends one. It also notes, line by line, how the text was styled and the first link
// on the line, so that a line (or a whole cell) can take the style all its text shares.

#include <QString>

#include <cstdint>
#include <vector>

namespace spreadsheet {

// How a run of text looks.
// How white space in text shows: collapsed to single spaces (the rule), kept as written (pre,
// pre-wrap, break-spaces), or kept only as line breaks (pre-line).
enum class WhiteSpace : std::uint8_t { Collapse, Preserve, PreserveLines };

struct RunStyle
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int32_t color = -1; // 0xRRGGBB, -1 for the default
    // Not a look of the cell: how the walk that gathers the text treats its white space, passed
    // down as the rest is.
    WhiteSpace whiteSpace = WhiteSpace::Collapse;
};

// What the runs of one line (or one cell) have in common.
class SharedStyle
{
public:
    void add(const RunStyle &run);
    void add(const SharedStyle &other);
    bool isEmpty() const { return !m_any; }
    // The style every run had: bold only when every run was bold, a colour only when all agree.
    RunStyle common() const;

private:
    bool m_any = false;
    bool m_bold = true;
    bool m_italic = true;
    bool m_underline = true;
    std::int32_t m_color = -1;
    bool m_colorAgrees = true;
};

class TextBuilder
{
public:
    void appendText(QStringView raw, const RunStyle &style = RunStyle(), const QString &link = QString());
    // The same for a whole text: the first text of a builder that needs no collapsing (most
    // cells hold one) is taken as it is, without a copy.
    void appendWholeText(const QString &raw, const RunStyle &style, const QString &link);
    // Text inside <pre>: white space kept, line feeds end lines.
    void appendPreformatted(QStringView raw, const RunStyle &style = RunStyle(), const QString &link = QString());
    void blockBoundary();
    void lineBreak();

    bool isEmpty() const { return m_text.isEmpty(); }

    struct Line
    {
        QString text;
        SharedStyle style;
        QString link;
    };
    // The lines so far, without trailing empty lines; the builder is emptied.
    std::vector<Line> takeLines();
    // The text so far as one text of several lines, without empty lines before or after it, its
    // shared style and first link.
    Line takeAll();

private:
    void startRun(const RunStyle &style, const QString &link);

    struct LineInfo
    {
        qsizetype start = 0;
        SharedStyle style;
        QString link;
    };

    QString m_text;
    LineInfo m_current;               // the line being built
    std::vector<LineInfo> m_finished; // the lines before it; most cells have none
    bool m_lineHasText = false;
    bool m_pendingSpace = false;
};

} // namespace spreadsheet
