/*
 * Checks that workbooks opened ahead are handed over once per expected path, and that unexpected,
 * missing, changed or no longer expected paths yield nothing, so the run opens them itself. Each
 * test writes its files into a temporary directory that lasts as long as the test.
 */
#include "spreadsheet/open_ahead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

class OpenAheadTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &html)
    {
        // The file closes when f leaves scope, so its bytes are on disk before the opener stamps
        // it.
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
        return f.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(OpenAheadTest, ExpectedFilesAreTakenOnceOpened)
{
    const QString a = write("a.htm", "<p>first</p>");
    const QString b = write("b.htm", "<p>second</p>");
    OpenAhead ahead(2);
    ahead.expect({a, b});
    // Waiting first keeps take from racing the worker; depth 2 covers both paths.
    ahead.waitUntilIdle();
    const auto first = ahead.take(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sheet(0)->cell(0, 0).text, "first");
    EXPECT_FALSE(ahead.take(a)); // taken once
    const auto second = ahead.take(b);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheet(0)->name(), "b");
    EXPECT_FALSE(ahead.take(write("c.htm", "<p>never expected</p>")));
}

TEST_F(OpenAheadTest, ChangedMissingOrDroppedFilesAreOpenedByTheRunItself)
{
    const QString a = write("a.htm", "<p>old</p>");
    const QString gone = dir.filePath("gone.htm");
    OpenAhead ahead(2);
    ahead.expect({a, gone});
    ahead.waitUntilIdle();
    EXPECT_FALSE(ahead.take(gone)); // its open failed: the run meets the failure itself
    write("a.htm", "<p>new and longer</p>"); // another size: the file changed since it was read
    EXPECT_FALSE(ahead.take(a));

    const QString b = write("b.htm", "<p>b</p>");
    ahead.expect({b});
    // The newer list replaces the older: b's work is dropped, while a, taken as changed above, is
    // queued and read again as it is now.
    ahead.expect({a}); // the run's list changed: b is no longer wanted
    ahead.waitUntilIdle();
    EXPECT_FALSE(ahead.take(b));
    EXPECT_TRUE(ahead.take(a));
}

} // namespace
