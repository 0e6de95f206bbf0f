// A second start hands its paths to the first and ends; only the user's own starts get through.
#include "app/single_instance.h"
#include "platform/file_names.h"
#include "platform/private_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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

namespace {

// A flood of connections to the window's socket is read a few at a time and the rest are
// dropped, and a start that sends more than a start can is cut off: what the window holds stays
// within kMaxConnections messages of kMaxMessageBytes. Once the flood is over, starts get through.
TEST(SingleInstanceTest, AFloodOfConnectionsIsReadAFewAtATime)
{
    SingleInstance first(uniqueName() + "-flood");
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    // Twelve connections that each send a megabyte and stay open.
    std::vector<std::unique_ptr<QLocalSocket>> flood;
    for (int i = 0; i < 12; ++i) {
        flood.push_back(std::make_unique<QLocalSocket>());
        flood.back()->connectToServer(first.socketPath());
        ASSERT_TRUE(flood.back()->waitForConnected(3000));
        flood.back()->write(QByteArray(1 << 20, 'a') + '\0');
    }
    QTest::qWait(500);
    EXPECT_EQ(first.connectionsBeingRead(), SingleInstance::kMaxConnections);
    const auto dropped = std::count_if(flood.begin(), flood.end(), [](const auto &socket) {
        return socket->state() == QLocalSocket::UnconnectedState;
    });
    EXPECT_EQ(dropped, 12 - SingleInstance::kMaxConnections);
    // The ones read hand their paths over when they end.
    for (auto &socket : flood)
        socket->disconnectFromServer();
    QTest::qWait(500);
    EXPECT_EQ(received.count(), SingleInstance::kMaxConnections);
    EXPECT_EQ(first.connectionsBeingRead(), 0);
    received.clear();

    // Starts that send more than a start can are cut off and hand nothing over; they do not keep
    // their places either.
    for (int i = 0; i < SingleInstance::kMaxConnections + 1; ++i) {
        QLocalSocket oversized;
        oversized.connectToServer(first.socketPath());
        ASSERT_TRUE(oversized.waitForConnected(3000));
        oversized.write(QByteArray(SingleInstance::kMaxMessageBytes + 1024, 'b'));
        for (int wait = 0; wait < 100 && oversized.state() != QLocalSocket::UnconnectedState; ++wait)
            QTest::qWait(20);
        EXPECT_EQ(oversized.state(), QLocalSocket::UnconnectedState);
    }
    QTest::qWait(200);
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(first.connectionsBeingRead(), 0);

    SingleInstance later(uniqueName() + "-flood");
    EXPECT_TRUE(later.handOver({"/data/after.htm"}));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), QStringList{"/data/after.htm"});
}

// A path whose bytes are not UTF-8 reaches the window as the same bytes.
TEST(SingleInstanceTest, PathsKeepBytesThatAreNotUtf8)
{
    const QStringList paths = {platform::nameFromBytes("/data/caf\xe9.htm"), "/data/plain.htm"};
    EXPECT_EQ(SingleInstance::encode(paths), QByteArray("/data/caf\xe9.htm") + '\0' + "/data/plain.htm" + '\0');
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(paths)), paths);
}

} // namespace
