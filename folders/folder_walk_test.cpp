// The folder walk on real temporary trees.
#include "folders/folder_walk.h"
#include "platform/file_names.h"
#include "testing/fakes.h"
#include "testing/faulty_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace folders;

namespace {

using testing_fakes::CountingLoop;

// Each test walks a fresh temporary tree through a FaultyFileSystem whose listing errors and
// vanishing paths inject failures, while the loop counts yields and the reporter records reports.
class FolderWalkTest : public ::testing::Test
{
protected:
    QString mk(const QString &relative)
    {
        const QString path = root.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // The root with a trailing separator, which is the form every entry of the list takes.
    QString base() const { return root.path() + "/"; }
    QStringList walk(bool recurse = true)
    {
        QStringList list{base()};
        listSubFolders(list, recurse, {fileSystem, loop, reporter});
        return list;
    }
    // Strips the root path but keeps the separator after it, so the root itself becomes "/" and
    // root/A/ becomes "/A/".
    QStringList relative(const QStringList &list) const
    {
        QStringList r;
        for (const QString &p : list)
            r << p.mid(root.path().size());
        return r;
    }

    QTemporaryDir root;
    testing_fakes::FaultyFileSystem fileSystem;
    CountingLoop loop;
    testing_fakes::RecordingReporter reporter;
};

TEST_F(FolderWalkTest, ListsFoldersBreadthFirstInNameOrder)
{
    mk("A/B/D");
    mk("A/C");
    mk("A/.git/objects");
    QStringList list{root.filePath("A") + "/"};
    listSubFolders(list, true, {fileSystem, loop, reporter});
    // Depth 1 comes first in name order, with ".git" before "B", then depth 2 in the order of the
    // parents; folders whose names begin with a dot are not skipped.
    EXPECT_EQ(relative(list), (QStringList{"/A/", "/A/.git/", "/A/B/", "/A/C/", "/A/.git/objects/", "/A/B/D/"}));
    EXPECT_TRUE(reporter.reports.empty());
    // The walk yields to the event loop while it runs.
    EXPECT_GT(loop.yields, 0);

    list = {root.filePath("A") + "/"};
    listSubFolders(list, false, {fileSystem, loop, reporter});
    // Without recursion, only the direct sub-folders of the starting folder are added.
    EXPECT_EQ(relative(list), (QStringList{"/A/", "/A/.git/", "/A/B/", "/A/C/"}));
}

TEST_F(FolderWalkTest, LinkLoopsEndAtOnceAndNoFolderIsListedTwice)
{
    mk("A/B");
    ASSERT_EQ(::symlink(root.filePath("A").toUtf8().constData(), root.filePath("A/B/back").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(root.filePath("A/B").toUtf8().constData(), root.filePath("A/alias").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(root.filePath("A/B").toUtf8().constData(), root.filePath("A/other").toUtf8().constData()), 0);
    // back points to A, and alias and other point to A/B. Each target has already been met as a
    // real folder, so no link is added and the loop ends at once.
    EXPECT_EQ(relative(walk()), (QStringList{"/", "/A/", "/A/B/"}));
}

TEST_F(FolderWalkTest, UnlistableFolderIsRemovedSilently)
{
    mk("A/locked/inside");
    mk("B");
    fileSystem.listingErrors[root.filePath("A/locked") + "/"] = platform::ListingProblem::Denied;
    // locked is dropped together with everything below it, and the denial is not reported.
    EXPECT_EQ(relative(walk()), (QStringList{"/", "/A/", "/B/"}));
    EXPECT_TRUE(reporter.reports.empty());

    // The chosen folder itself: the list is left empty.
    fileSystem.listingErrors[base()] = platform::ListingProblem::Denied;
    // Denying the starting entry itself removes it as well, which leaves the list empty.
    EXPECT_TRUE(walk().isEmpty());
}

TEST_F(FolderWalkTest, FolderDeletedDuringTheWalkIsLeftOut)
{
    mk("A/gone/deeper");
    mk("B");
    // The folder is deleted from within the walk's yields; neither it nor anything below it shows
    // up, and nothing is reported.
    loop.onYield = [&] { QDir(root.filePath("A/gone")).removeRecursively(); };
    EXPECT_EQ(relative(walk()), (QStringList{"/", "/A/", "/B/"}));
    EXPECT_TRUE(reporter.reports.empty());
}

// A folder named in bytes that are not UTF-8 is walked under those bytes, below it too; one whose
// name holds a control character is left out with its subtree, and told.
TEST_F(FolderWalkTest, NamesNotUtf8AreWalkedAndControlCharactersToldAndLeftOut)
{
    mk("plain");
    mk("with?mark/below");
    const QByteArray control = (root.path() + "/tab\there").toUtf8();
    // A byte that is not UTF-8 sits in the middle of this name.
    const QByteArray invalid = root.path().toUtf8() + "/bad\xff" "name";
    ASSERT_EQ(::mkdir(control.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(invalid.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((invalid + "/child").constData(), 0755), 0);
    const QStringList list = walk();
    const QString held = platform::nameFromBytes("/bad\xff" "name/");
    // The folder whose name is not UTF-8 and its child are walked under held names, while the
    // folder with the tab is missing.
    EXPECT_EQ(relative(list), (QStringList{"/", held, "/plain/", "/with?mark/", held + "child/", "/with?mark/below/"}));
    // The held name turns back into the exact bytes on disk, plus the separator.
    EXPECT_EQ(platform::nameBytes(list[1]), invalid + '/');
    // The left-out folder with the tab is told once, at step 118.
    ASSERT_EQ(reporter.statements(), std::vector<int>{118});
    EXPECT_EQ(reporter.reports[0].description, leftOutText(root.path() + "/tab\there"));
    EXPECT_TRUE(hasUnsafeNameChars("a\x7f"));
    EXPECT_TRUE(hasUnsafeNameChars("\xc2\x85"));
    EXPECT_FALSE(hasUnsafeNameChars("Résumé ✓"));
    // High bytes that do not form UTF-8 are held bytes, not characters, so they never count as
    // control characters.
    EXPECT_FALSE(hasUnsafeNameChars("caf\xe9 \x85")); // bytes, not characters
    EXPECT_FALSE(hasUnsafeNameChars(""));
}

TEST_F(FolderWalkTest, DeepTreeIsWalkedWhole)
{
    QString path = root.path();
    for (int i = 0; i < 300; ++i)
        path += "/d";
    ASSERT_TRUE(QDir().mkpath(path));
    const QStringList list = walk();
    // The root plus 300 nested folders; the deepest path is the root plus 600 bytes, far under
    // kMaxPathBytes, so no folder is cut.
    ASSERT_EQ(list.size(), 301);
    EXPECT_EQ(list.back(), path + "/");
}

TEST_F(FolderWalkTest, FolderThatCannotBeLookedUpIsReported)
{
    mk("A");
    // Looking up the starting folder fails, and the walk reports this at step 112 under
    // kWalkLocation.
    fileSystem.vanishing.insert(base());
    const QStringList list = walk();
    ASSERT_EQ(reporter.statements(), std::vector<int>{112});
    EXPECT_EQ(reporter.reports[0].location, "Morvidge2021/08/31.AddFolder.GetSubDirectories2016");
    // The failed lookup does not stop the listing: A is still found.
    EXPECT_EQ(relative(list), (QStringList{"/", "/A/"}));
}

} // namespace

namespace {

// A folder reached both directly and through a link beside it is walked under its own path,
// whichever name sorts first.
TEST_F(FolderWalkTest, TheRealFolderWinsOverALinkToIt)
{
    mk("A/zeta");
    ASSERT_EQ(::symlink(root.filePath("A/zeta").toUtf8().constData(), root.filePath("A/alpha").toUtf8().constData()), 0);
    // alpha sorts first, but real folders are met before links, so zeta keeps its own path and the
    // link to it is dropped.
    EXPECT_EQ(relative(walk()), (QStringList{"/", "/A/", "/A/zeta/"}));
}

} // namespace
