#pragma once
// What the files of one import run had to say when they were opened (rows a page's styles hid,
// kept as hidden rows; parts of a file left out), gathered while the run goes and told once when
// it ends, so a long run is not interrupted file by file.

#include <QString>

#include <vector>

namespace app {

class RunNotes
{
public:
    void clear() { m_notes.clear(); }
    void add(const QString &path, const QString &text, bool lostContent)
    {
        m_notes.push_back({path, text, lostContent});
    }
    bool isEmpty() const { return m_notes.empty(); }
    // Whether any note tells of content that was lost.
    bool anyLoss() const;
    // The message the window shows: each file's notes under its path, the first kMaxShown of
    // them, then how many more there were.
    QString message() const;

    static constexpr int kMaxShown = 12;

private:
    struct Note
    {
        QString path;
        QString text;
        bool lostContent;
    };
    std::vector<Note> m_notes;
};

} // namespace app
