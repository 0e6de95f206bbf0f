#pragma once
// A page saved with its own files keeps them in a folder beside it, named after the page with a
// suffix the saving program chose in the user's language ("Book1_files", "Book1.files",
// "Book1-Dateien", ...). File managers move and delete the two together; the folder walk and the
// reader of saved workbooks both need to know that pairing, so it is stated once here.

#include <QString>
#include <QStringList>

namespace platform {

// Every suffix a companion folder is known to carry, the English ones first.
const QStringList &companionFolderSuffixes();

// Whether `folderName` (a bare name, no path) is the companion folder of the page whose file name
// without its extension is `pageStem`. Letter case is ignored, as the saving programs ignore it.
bool isCompanionFolderOf(const QString &folderName, const QString &pageStem);

// The page stem a companion folder name belongs to, or the empty text when the name carries no
// known suffix (or nothing before it).
QString pageStemOfCompanionFolder(const QString &folderName);

} // namespace platform
