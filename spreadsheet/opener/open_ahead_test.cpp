#include "spreadsheet/opener/open_ahead.h"
#include "testing/temp_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

class OpenAheadTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &html) { return testing_fakes::writeFile(dir.path(), name, html); }
    QTemporaryDir dir;
};

QString firstCell(const std::shared_ptr<WorkbookModel> &book) { return book->sheet(0)->cell(0, 0).text; }

TEST_F(OpenAheadTest, ExpectedFilesAreOpenedAheadAndUnexpectedOnesAtOnce)
{
    const QString a = write("a.htm", "<p>first</p>");
    const QString b = write("b.htm", "<p>second</p>");
    OpenAhead ahead(3);
    ahead.expect({a, b});
    ahead.waitUntilIdle();
    // Both were opened ahead and are taken as they were read...
    EXPECT_EQ(firstCell(ahead.open(a, nullptr)), "first");
    EXPECT_EQ(ahead.open(b, nullptr)->sheet(0)->name(), "b");
    // ...and a path nobody announced is opened on the spot.
    EXPECT_EQ(firstCell(ahead.open(write("c.htm", "<p>never expected</p>"), nullptr)), "never expected");
}

TEST_F(OpenAheadTest, ChangedFilesAreReadAgainAndFailuresComeOut)
{
    const QString a = write("a.htm", "<p>old</p>");
    const QString gone = dir.filePath("gone.htm");
    OpenAhead ahead(3);
    ahead.expect({a, gone});
    ahead.waitUntilIdle();
    write("a.htm", "<p>new and longer</p>"); // another size: the file changed since it was read
    EXPECT_EQ(firstCell(ahead.open(a, nullptr)), "new and longer");
    try {
        ahead.open(gone, nullptr);
        FAIL() << "a missing file opened";
    } catch (const OpenerFailure &failure) {
        EXPECT_EQ(failure.kind(), OpenerFailureKind::Refused);
        EXPECT_EQ(failure.text(), "the file does not exist");
    }
}

TEST_F(OpenAheadTest, WaitingKeepsCallingBackAndCanBeAbandoned)
{
    QByteArray big = "<table>";
    for (int i = 0; i < 200000; ++i)
        big += "<tr><td>" + QByteArray::number(i) + "</td></tr>";
    const QString path = write("big.htm", big + "</table>");
    OpenAhead ahead(3);
    int calls = 0;
    struct Abandon
    {
    };
    EXPECT_THROW(ahead.open(path, [&] {
        if (++calls == 1)
            throw Abandon();
    }),
                 Abandon);
    EXPECT_EQ(calls, 1);
    const auto book = ahead.open(path, [&] { ++calls; });
    EXPECT_EQ(book->sheet(0)->cell(199999, 0).number, 199999);

    // A command run during the wait announces other files; the file waited for still comes.
    const QString other = write("other.htm", "<p>other</p>");
    const auto again = ahead.open(path, [&] { ahead.expect({other}); });
    EXPECT_EQ(again->sheet(0)->cell(0, 0).number, 0);
}

} // namespace
