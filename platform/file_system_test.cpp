#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(FileSystemTest, AnswersForFilesFoldersAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.htm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile::setPermissions(file, QFileDevice::Permissions()); // unreadable still exists
    const QString missing = dir.filePath("missing.htm");

    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(IsFolder(dir.path()));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists(dir.path()));
    EXPECT_FALSE(PathExists(missing));
    EXPECT_FALSE(programFolder().endsWith('/'));
}
