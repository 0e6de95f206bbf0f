// "Add All HTML Files In Folder" and dropping files and folders, on real temporary trees.
#include "folders/add_folder.h"
#include "testing/fakes.h"
#include "testing/faulty_file_system.h"
#include "testing/vector_file_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folders;

namespace {

using NoLoop = testing_fakes::CountingLoop;

// Each test gets a fresh temporary tree and its own settings file in a second temporary folder, so
// remembered answers never carry over from one test to the next.
class AddFolderTest : public ::testing::Test
{
protected:
    // Creates an empty file together with its parent folders; its permissions stay as created
    // unless some are given.
    QString file(const QString &relative, QFileDevice::Permissions permissions = {})
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        if (permissions)
            QFile::setPermissions(path, permissions);
        return path;
    }
    FolderCommandContext context()
    {
        // The pointer callback records every value it is given, so tests can check both the
        // hourglass and its reset.
        return {list, dialogs, *settings, {fileSystem, loop, reporter}, [this](int p) { pointers.push_back(p); }};
    }

    QTemporaryDir root;
    QTemporaryDir config;
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore(config.filePath("s.ini"));
    testing_fakes::VectorList list{{}};
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    testing_fakes::FaultyFileSystem fileSystem;
    NoLoop loop;
    std::vector<int> pointers;
};

TEST_F(AddFolderTest, AddsMatchingFilesOfTheTreeAndRemembersTheAnswers)
{
    file("a.htm");
    file("b.txt");
    // Left out by the rule for names beginning with a tilde.
    file("~$a.htm");
    // Taken, because "*.htm" also takes a longer extension that begins with "htm".
    file("c.html");
    // Taken from a sub-folder, with the extension matched without regard to case.
    file("sub/d.HTM");
    dialogs.inputResult = "htm";
    dialogs.folderResult = root.path();
    addFolder(context());

    // Files of the chosen folder come before those of its sub-folders, in the order of the
    // breadth-first folder list.
    EXPECT_EQ(list.texts, (std::vector<QString>{root.filePath("a.htm"), root.filePath("c.html"), root.filePath("sub/d.HTM")}));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].text, "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
                                     "all doc files, etc.)");
    EXPECT_EQ(dialogs.asked[0].argument, "htm");
    EXPECT_EQ(dialogs.asked[1].text, "Please select folder:");
    // No folder has been remembered yet, so the folder browser starts from an empty default.
    EXPECT_EQ(dialogs.asked[1].argument, "");
    EXPECT_EQ(settings->readSetting("Extension", ""), "htm");
    EXPECT_EQ(settings->readSetting("LastFolder", ""), root.path());
    // The hourglass is set while busy and the default pointer after, with the values the header
    // gives them.
    EXPECT_EQ(pointers, (std::vector<int>{11, 0}));
    EXPECT_TRUE(reporter.reports.empty());

    // The second click offers both last answers again: the extension and the folder.
    dialogs.folderResult = "";
    addFolder(context());
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[2].argument, "htm");
    EXPECT_EQ(dialogs.asked[3].text, "Please select folder:");
    EXPECT_EQ(dialogs.asked[3].argument, root.path());
    // Cancelling at the folder step came after both dialogs had offered the remembered values, and
    // it added nothing.
    EXPECT_EQ(list.texts.size(), 3u); // cancelled: nothing added
}

TEST_F(AddFolderTest, StarTakesEveryFileButTildeNamesAndHiddenArchiveFiles)
{
    file("a.htm");
    file("noext");
    file("~lock");
    file(".hidden");                                                          // hidden + archive: 34
    file(".readonly", QFileDevice::ReadOwner | QFileDevice::ReadGroup);        // 35: kept
    // The answer "*" becomes the pattern "*.*", which takes the file without an extension as well.
    dialogs.inputResult = "*";
    dialogs.folderResult = root.path();
    addFolder(context());
    // Only the tilde name and the file whose attributes are exactly hidden + archive are dropped;
    // the read-only file's attributes differ, so it stays.
    EXPECT_EQ(list.texts, (std::vector<QString>{root.filePath(".readonly"), root.filePath("a.htm"), root.filePath("noext")}));
}

TEST_F(AddFolderTest, CancellingLeavesTheListAndTheRightSettings)
{
    file("a.htm");
    dialogs.inputResult = "";
    addFolder(context());
    // An empty extension stops before the folder browser and leaves the stored extension unset.
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(settings->readSetting("Extension", "unset"), "unset");

    dialogs.inputResult = "txt";
    dialogs.folderResult = "";
    addFolder(context());
    EXPECT_EQ(list.entryCount(), 0);
    // The extension is saved as soon as it is given, even though the folder is cancelled
    // afterwards.
    EXPECT_EQ(settings->readSetting("Extension", ""), "txt");
    EXPECT_EQ(settings->readSetting("LastFolder", "unset"), "unset");
    // Both cancels return before the hourglass, so no pointer is ever set.
    EXPECT_TRUE(pointers.empty());
}

TEST_F(AddFolderTest, UnreadableFolderAddsNothingAndTheHourglassGoes)
{
    file("a.htm");
    dialogs.inputResult = "htm";
    dialogs.folderResult = root.path();
    // The key carries the trailing separator, matching the entry that the command builds from the
    // chosen folder.
    fileSystem.listingErrors[root.path() + "/"] = platform::ListingProblem::Denied;
    addFolder(context());
    // The walk drops the unlistable folder without a message, so there is no file to add and
    // nothing to report.
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(pointers.back(), 0);
}

TEST_F(AddFolderTest, DropAddsFilesAsTheyAreAndFoldersWhole)
{
    const QString dropped = file("elsewhere/report.pdf");
    file("tree/a.htm");
    file("tree/~$a.htm");
    file("tree/notes.txt");
    file("tree/sub/b.htm");
    file("second/c.htm");
    QDir().mkpath(root.filePath("empty"));
    // The same file is dropped first and last, around a tree, an empty folder and a second tree.
    dropPaths({dropped, root.filePath("tree"), root.filePath("empty"), root.filePath("second"), dropped},
                          list, {fileSystem, loop, reporter});
    // Trees add every file whatever its extension, except the tilde name; the empty folder adds
    // nothing, and the repeated file is added twice.
    EXPECT_EQ(list.texts, (std::vector<QString>{dropped, root.filePath("tree/a.htm"), root.filePath("tree/notes.txt"),
                                                root.filePath("tree/sub/b.htm"), root.filePath("second/c.htm"), dropped}));
    EXPECT_TRUE(reporter.reports.empty());
}

// A page saved with its own files is taken once, through the page: the folder saved with it is
// left out with all below it, under each name saving programs give it. A companion folder whose
// page the walk does not take (no page, or a pattern the page does not match) is walked as any.
TEST_F(AddFolderTest, APageSavedWithItsFilesIsTakenOnceThroughThePage)
{
    for (const char *name : {"Book1.htm", "Book1_files/sheet001.htm", "Book1_files/tabstrip.htm",
                             "Book1_files/filelist.xml", "Book1_files/deeper/sheet002.htm", "cas.htm",
                             "cas.files/sheet001.htm", "index.html", "index_archivos/sheet001.htm",
                             "Report.htm", "REPORT-Dateien/sheet001.htm", "Orphan_files/sheet001.htm",
                             "notes.txt", "notes_files/sheet.htm", "sub/Budget.htm", "sub/Budget_files/sheet001.htm",
                             "sub/Other_files/sheet001.htm", "Book1_files.htm"})
        file(name);
    // Relative, sorted paths keep the check independent of the order in which the folders are
    // listed.
    const auto walk = [&](const QString &pattern) {
        QStringList found = filesInFolderTree(root.path(), pattern, {fileSystem, loop, reporter});
        for (QString &path : found)
            path = QDir(root.path()).relativeFilePath(path);
        found.sort();
        return found;
    };
    // Companion folders under their several namings are skipped with all below them. Orphan_files
    // has no page, notes_files belongs to a page that "*.htm" does not match, and Other_files has
    // no page, so all three are walked; Book1_files.htm is a page of its own.
    EXPECT_EQ(walk("*.htm"), (QStringList{"Book1.htm", "Book1_files.htm", "Orphan_files/sheet001.htm", "Report.htm",
                                          "cas.htm", "index.html", "notes_files/sheet.htm", "sub/Budget.htm",
                                          "sub/Other_files/sheet001.htm"}));
    // The pages are not taken: their folders are walked as today, nothing is lost.
    EXPECT_EQ(walk("*.xml"), QStringList{"Book1_files/filelist.xml"});

    // A dropped folder and tabulon-batch's folder arguments walk the same way.
    dropPaths({root.filePath("sub")}, list, {fileSystem, loop, reporter});
    // The companion folder is skipped the same way inside a dropped folder, while Other_files,
    // which has no page, is walked.
    EXPECT_EQ(list.texts,
              (std::vector<QString>{root.filePath("sub/Budget.htm"), root.filePath("sub/Other_files/sheet001.htm")}));
}

} // namespace
