// A second start hands its paths to the first and ends; only the user's own starts get through.
#include "app/single_instance.h"
#include "platform/private_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace app;

namespace {

QString uniqueName() { return QStringLiteral("tabulon-test-%1").arg(QCoreApplication::applicationPid()); }

TEST(SingleInstanceTest, ASecondStartHandsItsPathsToTheFirst)
{
    SingleInstance first(uniqueName());
    SingleInstance second(uniqueName());
    EXPECT_FALSE(second.handOver({"/tmp/a.htm"})); // nobody listens yet
    ASSERT_TRUE(first.listen());
    // Only the user may connect to the socket.
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    QSignalSpy received(&first, &SingleInstance::pathsReceived);
    const QStringList paths = {"/data/Jan report.htm", "/data/odd\nname.htm", "/data/Région"};
    EXPECT_TRUE(second.handOver(paths));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), paths);
    // A start without paths only asks for the window.
    EXPECT_TRUE(second.handOver({}));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_TRUE(received.takeFirst().at(0).toStringList().isEmpty());
}

TEST(SingleInstanceTest, ASocketLeftBehindIsTakenOver)
{
    SingleInstance crashed(uniqueName() + "-left");
    QFile left(crashed.socketPath());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly)); // what an instance that died may leave
    left.close();
    SingleInstance next(uniqueName() + "-left");
    EXPECT_FALSE(next.handOver({"/x.htm"}));
    EXPECT_TRUE(next.listen());
}

TEST(SingleInstanceTest, PathsTravelWhateverTheyHold)
{
    const QStringList paths = {"plain.htm", "with\ttab and\nnewline", "ünïcödé ✓"};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(paths)), paths);
    EXPECT_TRUE(SingleInstance::decode(QByteArray()).isEmpty());
}

// Paths never go to a listener of another user, and a listener takes none from another user's
// start: each side checks who the other runs as (the check here stands in for another uid).
TEST(SingleInstanceTest, NoPathGoesToOrComesFromAnotherUser)
{
    SingleInstance first(uniqueName() + "-peer");
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    SingleInstance client(uniqueName() + "-peer");
    client.peerCheck = [](qintptr) { return false; }; // the listener runs as someone else
    EXPECT_FALSE(client.handOver({"/secret/plan.htm"})); // so this start opens its own window

    first.peerCheck = [](qintptr) { return false; }; // the start runs as someone else
    SingleInstance stranger(uniqueName() + "-peer");
    stranger.handOver({"/elsewhere/a.htm"}); // whether it sees the refusal in time or not, nothing arrives
    EXPECT_FALSE(received.wait(500));
    EXPECT_EQ(received.count(), 0);
}

// The socket's folder is the user's own and closed to others: a folder another user could have
// made or loosened, or a link, is refused.
TEST(SingleInstanceTest, TheSocketFolderIsOnlyEverTheUsersOwn)
{
    QTemporaryDir parent;
    const auto made = platform::privateFolderIn(parent.path(), "fresh");
    ASSERT_TRUE(made);
    EXPECT_EQ(QFileInfo(*made).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(platform::privateFolderIn(parent.path(), "fresh"), made); // found again as it is

    ASSERT_TRUE(QDir(parent.path()).mkdir("open"));
    QFile::setPermissions(parent.filePath("open"), QFile::Permissions(0x7755)); // rwxr-xr-x
    EXPECT_FALSE(platform::privateFolderIn(parent.path(), "open"));
    ASSERT_TRUE(QFile::link(*made, parent.filePath("link")));
    EXPECT_FALSE(platform::privateFolderIn(parent.path(), "link"));
    EXPECT_FALSE(platform::privateFolderIn(parent.filePath("missing/deeper"), "x"));
    const QString socket = SingleInstance(uniqueName()).socketPath();
    EXPECT_FALSE(socket.isEmpty());
    EXPECT_FALSE(socket.startsWith(QDir::tempPath() + "/tabulon-test")); // never a fixed name in a shared folder
}

} // namespace
