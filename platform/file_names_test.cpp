#include "platform/file_names.h"
#include "platform/file_system.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QString held(unsigned char byte) { return QString(QChar(char16_t(0xDC00 + byte))); }

} // namespace

// Every byte string comes back as itself; valid UTF-8 reads as the text it is, and each byte of
// a sequence that is not UTF-8 is held on its own.
TEST(FileNamesTest, BytesComeBackAsTheyWere)
{
    const struct
    {
        QByteArray bytes;
        QString name;
    } cases[] = {
        {"report.htm", "report.htm"},
        {"caf\xc3\xa9.htm", QStringLiteral("caf\u00e9.htm")},
        {"caf\xe9.htm", "caf" + held(0xE9) + ".htm"},                           // Latin-1
        {"\xff\xfe", held(0xFF) + held(0xFE)},                                   // never UTF-8
        {"\xc3", held(0xC3)},                                                    // cut short
        {"\xc0\xaf", held(0xC0) + held(0xAF)},                                   // overlong "/"
        {"\xed\xb3\xa9", held(0xED) + held(0xB3) + held(0xA9)},                  // an encoded surrogate
        {"\xf4\x90\x80\x80", held(0xF4) + held(0x90) + held(0x80) + held(0x80)}, // above U+10FFFF
        {"\xf0\x9f\x98\x80\xe9", QStringLiteral("\U0001F600") + held(0xE9)},    // a pair, then a byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString name = nameFromBytes(c.bytes);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(nameBytes(name), c.bytes);
        EXPECT_EQ(holdsBytes(name), name != QString::fromUtf8(c.bytes));
    }
    // Every pair of bytes, so that no lead byte is read wrongly in any company.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            QByteArray bytes;
            bytes.append(char(a)).append(char(b)).append('x');
            ASSERT_EQ(nameBytes(nameFromBytes(bytes)), bytes) << a << " " << b;
        }
    }
}

// Messages show a held byte as \xNN, and where only text can go it is U+FFFD; a character whose
// second half looks like a held byte is left alone.
TEST(FileNamesTest, HeldBytesAreShownEscapedOrReplaced)
{
    const QString name = nameFromBytes("caf\xe9 \xf0\x9f\x98\x80.htm");
    EXPECT_EQ(nameForDisplay(name), QStringLiteral("caf\\xe9 \U0001F600.htm"));
    EXPECT_EQ(nameAsText(name), QStringLiteral("caf\uFFFD \U0001F600.htm"));
    EXPECT_FALSE(holdsBytes(QStringLiteral("\U0001F600")));
    // A stray half that no decoding makes is written as Qt writes it, never as a byte.
    EXPECT_EQ(nameBytes(QString(QChar(char16_t(0xD800)))), QByteArray("?"));
}

// A file whose name is not UTF-8 is listed, looked up, read and renamed under its own bytes.
TEST(FileNamesTest, TheDiskSeesTheSameBytes)
{
    QTemporaryDir dir;
    const QByteArray raw = "caf\xe9.htm";
    const QByteArray full = QFile::encodeName(dir.path()) + '/' + raw;
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "page", 4), 4);
    ::close(fd);

    FileSystem &fs = realFileSystem();
    const DirectoryListing listing = fs.listDirectory(dir.path());
    ASSERT_EQ(listing.entries.size(), 1u);
    const DirectoryEntry &entry = listing.entries.front();
    EXPECT_EQ(entry.rawName, raw);
    EXPECT_FALSE(entry.nameIsText);
    const QString path = dir.path() + u'/' + entry.name;
    EXPECT_TRUE(fs.pathInfo(path).isFile());
    EXPECT_EQ(readWholeFile(path), QByteArray("page"));
    EXPECT_EQ(fs.canonicalPath(path), fs.canonicalPath(dir.path()) + u'/' + entry.name);
    const QString renamed = dir.path() + u'/' + nameFromBytes("r\xe9sum\xe9.htm");
    fs.rename(path, renamed);
    const QByteArray renamedBytes = QFile::encodeName(dir.path()) + "/r\xe9sum\xe9.htm";
    EXPECT_EQ(::access(renamedBytes.constData(), F_OK), 0);
    ::unlink(renamedBytes.constData()); // Qt's own removal of the folder cannot see the file

}
