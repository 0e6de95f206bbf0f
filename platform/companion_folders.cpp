/*
 * Holds the fixed list of companion-folder suffixes and matches folder names against it, ignoring
 * letter case.
 */
#include "platform/companion_folders.h"

namespace platform {

const QStringList &companionFolderSuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("_files"),       QStringLiteral(".files"),       QStringLiteral("-Dateien"),
        QStringLiteral("_fichiers"),    QStringLiteral("_archivos"),    QStringLiteral("_arquivos"),
        QStringLiteral("_ficheiros"),   QStringLiteral("_bestanden"),   QStringLiteral("_file"),
        QStringLiteral("-filer"),       QStringLiteral("_filer"),       QStringLiteral("_tiedostot"),
        QStringLiteral("_pliki"),       QStringLiteral("_soubory"),     QStringLiteral("_elemei"),
        QStringLiteral("_dosyalar"),    QStringLiteral("_datoteke"),    QStringLiteral("_fitxers"),
        QStringLiteral("_failid"),      QStringLiteral("_fails"),       QStringLiteral("_bylos"),
        QStringLiteral("_fajlovi"),     QStringLiteral("_fitxategiak"),
    };
    return suffixes;
}

QString pageStemOfCompanionFolder(const QString &folderName)
{
    for (const QString &suffix : companionFolderSuffixes()) {
        // The name must be strictly longer than the suffix, so a bare "_files" yields nothing; the
        // first listed suffix that matches decides the stem.
        if (folderName.size() > suffix.size() && folderName.endsWith(suffix, Qt::CaseInsensitive))
            return folderName.left(folderName.size() - suffix.size());
    }
    return {};
}

bool isCompanionFolderOf(const QString &folderName, const QString &pageStem)
{
    // An empty stem pairs with no folder, not even "_files".
    if (pageStem.isEmpty())
        return false;
    for (const QString &suffix : companionFolderSuffixes()) {
        // The length check makes stem and suffix fill the name exactly: "Book12_files" has 12
        // characters against 5 plus 6 for Book1, so it does not pair.
        if (folderName.size() == pageStem.size() + suffix.size()
            && folderName.startsWith(pageStem, Qt::CaseInsensitive)
            && folderName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace platform
