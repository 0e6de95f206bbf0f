/*
 * Checks that encodeText and decodeText round-trip text whose encoded characters stay within 1 to
 * 255, with one yield per byte, and follows saveSampleList and loadSampleFiles through a fixture
 * with two sample files, an INI settings file, scripted dialogs and a recording folder opener.
 */
#include "folders/sample_files.h"
#include "filelist/list_view.h"
#include "testing/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folders;

namespace {

using testing_fakes::CountingLoop;

TEST(SampleFilesTest, EncodingRoundTripsEveryCodeAndAnyPath)
{
    CountingLoop loop;
    QString everyCode;
    // Codes 128 to 255 become two UTF-8 bytes each, so the wrap in both directions is exercised.
    for (int c = 1; c <= 255; ++c)
        everyCode += QChar(c);
    // Non-Latin characters give multi-byte UTF-8 sequences, and '|' is the separator the stored
    // list uses.
    for (const QString &text : {everyCode, QStringLiteral("/home/用户/Samples/отчёт|/opt/tabulon/Samples/a.htm")}) {
        const QString encoded = encodeText(text, kSampleKey, loop);
        for (QChar c : encoded)
            EXPECT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
        EXPECT_EQ(decodeText(encoded, kSampleKey, loop), text);
    }
    EXPECT_EQ(encodeText("", kSampleKey, loop), "");
    // Resets the counter so the next check counts the yields of one call only.
    loop.yields = 0;
    // The UTF-8 bytes of "abzé" shifted by "tarn": 97+116 = 213; 98+97 = 195; 122+114 = 236;
    // 0xC3+110 = 305, less 255 = 50; then the key goes on with 'w': 0xA9+119 = 288, less 255 = 33.
    const QString expected = QString(QChar(213)) + QChar(195) + QChar(236) + QChar(50) + QChar(33);
    EXPECT_EQ(encodeText(QString::fromUtf8("abz\xC3\xA9"), "tarnwell", loop), expected);
    // Five UTF-8 bytes, five yields: é counts twice.
    EXPECT_EQ(loop.yields, 5);
}

class SampleFilesFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.addColumn("HTML File(s)");
        QDir().mkpath(program.filePath("Samples"));
        for (const char *name : {"a.htm", "b.htm"}) {
            QFile f(program.filePath(QStringLiteral("Samples/") + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    SampleContext context()
    {
        // The opener records each folder asked for and answers with folderOpens.
        return {list, *settings, loop, dialogs, platform::realFileSystem(), program.path(),
                [this](const QString &f) {
                    opened << f;
                    return folderOpens;
                }};
    }

    QTemporaryDir program;
    QTemporaryDir config;
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore(config.filePath("s.ini"));
    CountingLoop loop;
    testing_fakes::ScriptedDialogs dialogs;
    filelist::ListView list;
    QStringList opened;
    bool folderOpens = true; // what the desktop answers
};

TEST_F(SampleFilesFlowTest, RecordedSamplesAreAddedOnceAndTheFolderOffered)
{
    saveSampleList(program.path(), *settings, loop);
    EXPECT_EQ(decodeText(settings->readSetting("Snapshot", ""), kSampleKey, loop),
              program.filePath("Samples/a.htm") + "|" + program.filePath("Samples/b.htm"));

    // isInList compares exactly, so a.htm is still added beside A.htm.
    list.addEntry(program.filePath("Samples/A.htm")); // other letter case: not the same entry
    // One answer per call: the first load declines to open the folder, the second accepts.
    dialogs.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    loadSampleFiles(context());
    loadSampleFiles(context());
    // The second load adds nothing because both samples are listed by then: A.htm plus the two.
    ASSERT_EQ(list.entryCount(), 3);
    EXPECT_EQ(list.entryText(2), program.filePath("Samples/a.htm"));
    EXPECT_EQ(list.entryText(3), program.filePath("Samples/b.htm"));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Would you like this software to open the folder where these sample files are "
                                     "stored (so that you can view them before working with them)?");
    EXPECT_EQ(dialogs.shown[0].buttons, platform::MessageButtons::YesNo);
    // Only the second load, answered Yes, opened the folder.
    EXPECT_EQ(opened, QStringList{program.path() + "/Samples/"});
}

// A desktop without a file manager cannot show the folder: the user is told where it is.
TEST_F(SampleFilesFlowTest, AFolderTheDesktopCannotOpenIsToldInABox)
{
    folderOpens = false;
    dialogs.answers = {platform::MessageAnswer::Yes};
    loadSampleFiles(context());
    // The question, then the warning.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "The folder of the sample files could not be opened: this desktop has no "
                                     "application that shows folders.\r\n\r\nThe files are in "
                                         + program.path() + "/Samples/");
    EXPECT_EQ(dialogs.shown[1].icon, platform::MessageIcon::Warning);
}

TEST_F(SampleFilesFlowTest, DeletedSampleIsSkippedSilently)
{
    saveSampleList(program.path(), *settings, loop);
    // The recorded path stays in the setting but no longer exists.
    QFile::remove(program.filePath("Samples/a.htm"));
    loadSampleFiles(context());
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.entryText(1), program.filePath("Samples/b.htm"));
}

TEST_F(SampleFilesFlowTest, EmptyOrMissingFolderStoresNothingAndStillAsks)
{
    QDir(program.filePath("Samples")).removeRecursively();
    saveSampleList(program.path(), *settings, loop);
    // An empty list is still written, so the default "unset" is not returned.
    EXPECT_EQ(settings->readSetting("Snapshot", "unset"), "");
    loadSampleFiles(context());
    EXPECT_EQ(list.entryCount(), 0);
    // The question is asked even with nothing added.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SampleFilesFlowTest, MissingSettingAddsNothing)
{
    // Nothing was saved, so no Snapshot setting exists.
    loadSampleFiles(context());
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

} // namespace
