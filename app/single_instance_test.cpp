// A second start hands its paths to the first and ends; only the user's own starts get through.
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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

} // namespace
