#pragma once
// A single-file web page (.mht, .mhtml): a MIME message whose first HTML part, or the part its
// `start` parameter names, is the page, and whose other parts are the files the page uses. A
// workbook saved this way finds its sheet files and style sheet among the parts, by their
// Content-Location or by `cid:` and their Content-ID. Nothing is ever read from the disk or the
// network on behalf of a part.

#include "spreadsheet/html/mime_message.h"
#include "spreadsheet/html/set_members.h"

#include <QHash>
#include <QUrl>

namespace spreadsheet {

class SingleFilePage : public SetMembers
{
public:
    // Reads the message in `bytes`. Throws OpenFailure when it is broken or holds no HTML part.
    explicit SingleFilePage(const QByteArray &bytes, const MimeLimits &limits = MimeLimits());

    // The page's text in UTF-8.
    QByteArray pageUtf8() { return readUtf8(QString::number(m_page), m_limits.maxPartBytes); }

    // Any kind of part may be named: what is not HTML text is left out when it is read.
    SetFile locate(const QString &address, SetFileKind kind, const QString &from = QString()) override;
    QByteArray readUtf8(const QString &member, qint64 maxBytes) override;

private:
    int partNamed(const QString &address, const QString &from) const; // -1 for none
    SetFile member(int index) const;                                   // the part at `index`, or none for -1

    MimeMessage m_message;
    MimeLimits m_limits;
    int m_page = -1;
    QHash<QString, int> m_byLocation;       // the first part at each location
    QHash<QString, int> m_byFoldedLocation; // the same with letter case folded
    QHash<QByteArray, int> m_byContentId;
    QHash<int, QByteArray> m_decoded; // each part is turned into UTF-8 once, however often it is named
};

} // namespace spreadsheet
