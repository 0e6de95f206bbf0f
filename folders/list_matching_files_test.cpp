/*
 * Checks the wildcard matcher against a table of names and patterns, then lists real temporary
 * folders holding plain, hidden, linked, piped, device and oddly named files to see what
 * listMatchingFiles keeps, leaves out or reports.
 */
#include "folders/list_matching_files.h"
#include "platform/file_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace folders;

TEST(ListMatchingFilesTest, PatternsMatchAsWildcardsIgnoringCase)
{
    // Only a three-letter extension extends: *.htm takes .html and .htmx but not .xhtml, while
    // *.gz refuses .gzip and *.html refuses .htm; *.* also takes a name with no dot.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"report.htm", "*.htm", true},   {"REPORT.HTM", "*.htm", true},  {"report.html", "*.htm", true},
        {"report.htmx", "*.htm", true},  {"report.ht", "*.htm", false},  {"report.xhtml", "*.htm", false},
        {"report.html", "*.html", true}, {"report.htm", "*.html", false}, {"a.txt", "*.*", true},
        {"noext", "*.*", true},          {"a1.htm", "a?.htm", true},     {"ab1.htm", "a?.htm", false},
        {"x.tar.gz", "*.gz", true},      {"x.tar.gzip", "*.gz", false},
    };
    for (const auto &[name, pattern, expected] : cases)
        EXPECT_EQ(matchesPattern(name, pattern), expected) << name << " " << pattern;
}

TEST(ListMatchingFilesTest, ListsOpenableMatchingFilesOfOneFolderSorted)
{
    QTemporaryDir dir;
    for (const char *name : {"b.htm", "a.htm", "~a.htm", ".hidden.htm", "c.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name, which must not be listed.
    QDir(dir.path()).mkdir("x.htm");
    // Punctuation sorts before letters, as in a file manager.
    EXPECT_EQ(listMatchingFiles(dir.path(), "*.htm").names, (QStringList{".hidden.htm", "~a.htm", "a.htm", "b.htm"}));
    // A final separator on the folder is accepted; the count is the five files, without the
    // folder.
    EXPECT_EQ(listMatchingFiles(dir.path() + "/", "*.*").names.size(), 5);
    EXPECT_TRUE(listMatchingFiles(dir.filePath("missing"), "*.*").names.isEmpty());
}

namespace {

// Only regular files (or links to them) are listed; a name holding a control character is left
// out and told, and a name that is not UTF-8 is listed with its bytes.
TEST(ListMatchingFilesTest, PipesDevicesAndUnsafeNamesAreLeftOut)
{
    QTemporaryDir dir;
    for (const char *name : {"ok.htm", "link-target.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(dir.filePath("pipe.htm").toUtf8().constData(), 0600), 0);
    // A link to a device, left out as the pipe is; the link to a regular file below is listed.
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("device.htm")));
    ASSERT_TRUE(QFile::link(dir.filePath("link-target.txt"), dir.filePath("linked.htm")));
    QFile control(dir.filePath(QString::fromUtf8("bell\x07.htm")));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    // The raw byte 0xE9 on its own is not valid UTF-8, so this name is made with open rather than
    // QFile.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.htm";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const MatchingFiles files = listMatchingFiles(dir.path(), "*.htm");
    EXPECT_EQ(files.names, (QStringList{platform::nameFromBytes("caf\xe9.htm"), "linked.htm", "ok.htm"}));
    EXPECT_EQ(files.leftOut, QStringList{"bell\x07.htm"});
}

} // namespace
