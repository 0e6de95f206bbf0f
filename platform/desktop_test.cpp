// Copies handed to other programs are removed when the program ends, and nothing else with them.
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(DesktopTest, CopiesHandedOverAreRemovedAtTheEndButNothingElse)
{
    QTemporaryDir dir;
    const QString handed = dir.filePath("handed");
    const QString shared = dir.filePath("shared");
    QDir().mkpath(handed);
    QDir().mkpath(shared);
    touch(handed + "/Book1.xlsx");
    touch(shared + "/Book2.xlsx");
    touch(shared + "/saved by the other program.xlsx");
    removeAtExit(handed, {"Book1.xlsx"});
    removeAtExit(shared, {"Book2.xlsx"});
    EXPECT_TRUE(QFile::exists(handed + "/Book1.xlsx")); // kept while the program runs
    removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(handed));
    EXPECT_FALSE(QFile::exists(shared + "/Book2.xlsx"));
    EXPECT_TRUE(QFile::exists(shared + "/saved by the other program.xlsx"));
}

} // namespace
