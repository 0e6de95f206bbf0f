#pragma once
// A page saved with its own files (a workbook saved as a web page: Book1.htm and Book1_files) is
// one file to import: opening the page brings what it needs from its folder. File managers keep a
// page and its companion folder together; the folder walk does too, and leaves out the folder of
// a page it has taken, with everything below it. A companion folder whose page the walk did not
// take is walked as any folder, so nothing is lost.

#include <QHash>
#include <QString>
#include <QStringList>

namespace folders {

class PageFolders
{
public:
    // The walk took the file at `path`.
    void notePage(const QString &path);
    // Whether the folder `folder` (its path ending in a separator) is the companion folder of a
    // page the walk took, or lies inside one; such a folder is then remembered as left out.
    bool belongsToPage(const QString &folder);

private:
    QHash<QString, QStringList> m_pageStems; // per folder (without a final separator), its pages' stems
    QStringList m_leftOut;                   // folders left out, each ending in a separator
};

} // namespace folders
