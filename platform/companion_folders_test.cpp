/*
 * Checks the pairing of pages and companion folders in both directions: letter case, localized
 * suffixes, longer stems and empty stems.
 */
#include "platform/companion_folders.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CompanionFoldersTest, PairsAPageWithTheFolderItsFilesWereSavedIn)
{
    const struct
    {
        const char *folder;
        const char *stem;
        bool pairs;
    } cases[] = {
        {"Book1_files", "Book1", true},
        {"Book1.files", "Book1", true},
        {"book1_FILES", "Book1", true},        // case is ignored
        {"Bericht-Dateien", "Bericht", true},  // localized suffixes
        {"Rapport_fichiers", "Rapport", true},
        {"Book1_files", "Book", false},        // a longer stem is another page's
        {"Book12_files", "Book1", false},
        {"Book1", "Book1", false},             // no suffix at all
        {"_files", "", false},                 // nothing before the suffix
        {"Book1_files", "", false},
    };
    // A failing case prints its folder and stem.
    for (const auto &c : cases)
        EXPECT_EQ(isCompanionFolderOf(QString::fromUtf8(c.folder), QString::fromUtf8(c.stem)), c.pairs)
            << c.folder << " / " << c.stem;
}

TEST(CompanionFoldersTest, NamesThePageAFolderBelongsTo)
{
    EXPECT_EQ(pageStemOfCompanionFolder("Quarterly Sales_files"), "Quarterly Sales");
    EXPECT_EQ(pageStemOfCompanionFolder("Book1.files"), "Book1");
    EXPECT_EQ(pageStemOfCompanionFolder("Umsatz-Dateien"), "Umsatz");
    // A name that is only a suffix has no stem, and a folder with no known suffix also gets the
    // empty text.
    EXPECT_EQ(pageStemOfCompanionFolder("_files"), "");
    EXPECT_EQ(pageStemOfCompanionFolder("images"), "");
}
