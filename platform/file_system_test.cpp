/*
 * Exercises the POSIX file system on real files in temporary folders. It covers path look-ups with
 * and without following a final link, and the attributes derived from them. It also checks that
 * reading refuses anything but a regular file, and that writing with an in-place overwrite, then
 * renaming, reads back correctly. The last test checks the order in which listings come back.
 */
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform;

// One look-up answers what a path names, with and without following a final link, and the
// attributes the folder commands read from it.
TEST(FileSystemTest, AnswersForFilesFoldersLinksAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.htm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    // Owner-read only: the permissions become 0400 and the file gains AttributeReadOnly.
    QFile::setPermissions(file, QFileDevice::ReadOwner); // read-only, still there
    const QString hidden = dir.filePath(".b.htm");
    QFile h(hidden);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.close();
    ASSERT_EQ(::symlink(file.toUtf8().constData(), dir.filePath("link").toUtf8().constData()), 0);
    // A link whose target is never created, to check that a broken link is Missing yet still an
    // alias.
    ASSERT_EQ(::symlink(dir.filePath("nowhere").toUtf8().constData(), dir.filePath("broken").toUtf8().constData()), 0);
    // A pipe is neither a file nor a folder, and mode 0600 leaves it owner-writable, so its
    // attributes come to 0.
    ASSERT_EQ(::mkfifo(dir.filePath("pipe").toUtf8().constData(), 0600), 0);

    using Type = PathInfo::Type;
    const struct
    {
        QString path;
        Links links;
        Type type;
        bool isLink;
        // Expected values for attributesOf, checked only for rows that follow links, since that
        // function expects followed information.
        std::optional<int> attributes; // looked up with links followed
    } cases[] = {
        {file, Links::Follow, Type::File, false, AttributeArchive | AttributeReadOnly},
        {hidden, Links::Follow, Type::File, false, AttributeArchive | AttributeHidden},
        {dir.path(), Links::Follow, Type::Folder, false, AttributeDirectory},
        {dir.filePath("missing"), Links::Follow, Type::Missing, false, std::nullopt},
        {QString(), Links::Follow, Type::Missing, false, std::nullopt},
        {dir.filePath("link"), Links::Follow, Type::File, true, AttributeArchive | AttributeReadOnly | AttributeAlias},
        {dir.filePath("link"), Links::DoNotFollow, Type::Other, true, std::nullopt},
        {dir.filePath("broken"), Links::Follow, Type::Missing, true, AttributeAlias},
        {dir.filePath("pipe"), Links::Follow, Type::Other, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.links == Links::Follow ? " followed" : " not followed"));
        const PathInfo info = realFileSystem().pathInfo(c.path, c.links);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.isLink, c.isLink);
        if (c.links == Links::Follow) {
            EXPECT_EQ(attributesOf(c.path, info), c.attributes);
        }
    }
    // Following the link reaches the same device and inode, size 5 from "12345", and the read-only
    // target is not writable.
    const PathInfo viaLink = realFileSystem().pathInfo(dir.filePath("link"));
    EXPECT_EQ(viaLink.identity, realFileSystem().pathInfo(file).identity);
    EXPECT_EQ(viaLink.stamp.size, 5);
    EXPECT_FALSE(viaLink.writable);
    EXPECT_EQ(realFileSystem().pathInfo(file).permissions, 0400u);
    EXPECT_FALSE(programFolder().endsWith('/'));
}

// Reading refuses whatever is not a regular file at the moment it is opened: a pipe put in a
// file's place is refused at once instead of being waited on for ever.
TEST(FileSystemTest, ReadingRefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("swapped.htm");
    // A pipe under a page's name stands for a file swapped out after an earlier check.
    ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    struct Case
    {
        QString path;
        FailureKind kind;
        const char *text;
    } cases[] = {
        {pipe, FailureKind::NotAFile, "it is not a regular file but a device, a pipe or a socket"},
        {dir.path(), FailureKind::NotAFile, "it is a folder, not a file"},
        {dir.filePath("missing.htm"), FailureKind::FileMissing, "the file does not exist"},
        {"/dev/null", FailureKind::NotAFile, "it is not a regular file but a device, a pipe or a socket"},
    };
    for (const Case &c : cases) {
        try {
            // Each case must throw; reaching the next line means the path was opened.
            realFileSystem().openForReading(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const Failure &failure) {
            // Both the kind and the exact wording the user reads are checked.
            EXPECT_EQ(failure.kind(), c.kind) << c.path.toStdString();
            EXPECT_EQ(failure.text(), c.text);
        }
    }
}

TEST(FileSystemTest, WrittenBytesReadBackAndRenameReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    {
        auto file = realFileSystem().createFile(path + ".part");
        const QByteArray big(200000, 'x'); // larger than the write buffer
        file->write("head", 4);
        file->write(big.constData(), size_t(big.size()));
        // Overwrites bytes 1 and 2 of "head", giving "hEAd"; the following write still lands at
        // the end, after the 200000 x's.
        file->writeAt(1, "EA", 2);
        file->write("tail", 4);
        file->close();
    }
    // The content is written to a .part file and then renamed over the target; the .part name must
    // be gone afterwards.
    realFileSystem().rename(path + ".part", path);
    const QByteArray bytes = readWholeFile(path);
    EXPECT_EQ(bytes.size(), 4 + 200000 + 4);
    EXPECT_TRUE(bytes.startsWith("hEAd"));
    EXPECT_TRUE(bytes.endsWith("xtail"));
    EXPECT_FALSE(realFileSystem().pathInfo(path + ".part").exists());
    EXPECT_EQ(realFileSystem().pathInfo(path).stamp.size, bytes.size());
    // The "/./" is resolved; the expected side uses Qt's canonical form because the temporary
    // folder's own path need not be canonical.
    EXPECT_EQ(realFileSystem().canonicalPath(dir.path() + "/./out.bin"), QDir(dir.path()).canonicalPath() + "/out.bin");
    EXPECT_TRUE(realFileSystem().canonicalPath(dir.filePath("none")).isEmpty());
}

// Listings come in the order a file manager shows: letter case ignored, numbers by value,
// accented letters beside their base letter and other scripts after Latin (not by code unit).
TEST(FileSystemTest, ListingsComeInTheFileManagersOrder)
{
    // The first list covers letter case, numbers by value and leading zeros; the second covers
    // accents and scripts outside Latin.
    const QStringList cases[] = {
        {"a_first", "B", "file2", "File10", "month2", "month10", "report-007", "report-7b", "Z"},
        {"Ärger", "Émile", "emma", "Zoe", "Ωmega", "Алла", "Яна", "日本"},
    };
    for (const QStringList &expected : cases) {
        QTemporaryDir dir;
        for (qsizetype i = expected.size(); i-- > 0;) { // created backwards: the listing must sort
            QFile f(dir.filePath(expected[i]));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QStringList names;
        // Only the order of names is compared; the listing's problem field is not checked.
        for (const DirectoryEntry &entry : realFileSystem().listDirectory(dir.path()).entries)
            names << entry.name;
        EXPECT_EQ(names, expected);
    }
}
