/*
 * Each test builds the INI store through its public factory, on a file in its own temporary
 * directory or on a path that cannot be written, and checks the result both through the store and
 * in the file's raw text. They cover defaults for missing keys, key names matched ignoring letter
 * case and replaced on write, failed writes that throw without spoiling later ones, the Boolean
 * text rules, and a pipe in the file's place, which is reported through problem() and never read.
 */
#include "platform/settings_store.h"
#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

TEST(SettingsStoreTest, MissingKeysGiveTheirDefaultAsText)
{
    QTemporaryDir dir;
    // The file does not exist yet, so the sync finds no keys and each read hands back its default
    // unchanged.
    auto store = makeIniSettingsStore(dir.filePath("s.ini"));
    EXPECT_EQ(store->readSetting("Option1", "1"), "1");
    EXPECT_EQ(store->readSetting("Snapshot", booleanWord(false)), "False");
    EXPECT_EQ(store->readSetting("LastFolder", ""), "");
}

TEST(SettingsStoreTest, KeyNamesIgnoreLetterCaseAndAreReplacedNotDuplicated)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    QFile handWritten(file);
    ASSERT_TRUE(handWritten.open(QIODevice::WriteOnly));
    // Keys in lower and mixed case, as a user editing the file might write them, under the group
    // the store reads.
    handWritten.write("[Tabulon]\noption1=False\nExtension=txt\n");
    handWritten.close();

    auto store = makeIniSettingsStore(file);
    EXPECT_EQ(store->readSetting("Option1", "1"), "False");
    EXPECT_EQ(store->readSetting("EXTENSION", "htm"), "txt");
    store->writeSetting("Option1", booleanWord(true));
    // A second store reads the file afresh, so this shows the value reached the disk and not just
    // the first object's memory.
    EXPECT_EQ(makeIniSettingsStore(file)->readSetting("option1", "0"), "True");

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // "ption1=" matches both spellings of the key, so a count of 1 shows the old "option1" line
    // was removed and not kept beside the new one.
    EXPECT_EQ(text.count("ption1="), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Option1=True"));
}

TEST(SettingsStoreTest, FailedWriteIsAFailureNotACrash)
{
    // No folder can be made under /proc, so the sync reports an error status and the write throws.
    auto store = makeIniSettingsStore("/proc/tabulon-cannot-write/s.ini");
    EXPECT_THROW(store->writeSetting("Option1", "True"), std::runtime_error);
}

// One failed write does not make every later write look failed.
TEST(SettingsStoreTest, AWriteAfterAFailedOneIsJudgedOnItsOwn)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath("Corvanne");
    QFile file(blocker); // a file where the settings folder should be: nothing can be written
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto store = makeIniSettingsStore(blocker + "/Corvanne.ini");
    EXPECT_THROW(store->writeSetting("Option1", "True"), RuntimeFailure);
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Corvanne"));
    // This works only because the failed write dropped its settings object; a kept one would still
    // report the first error.
    EXPECT_NO_THROW(store->writeSetting("Option1", "False"));
    EXPECT_EQ(store->readSetting("Option1", ""), "False");
}

TEST(SettingsStoreTest, BooleansReadFromWordsAndNumbers)
{
    // " TRUE " shows that spaces are trimmed and letter case ignored; "-1" shows that any non-zero
    // number reads as true.
    const std::pair<const char *, bool> cases[] = {{"True", true}, {"false", false}, {"1", true},
                                                   {"0", false},   {"-1", true},     {" TRUE ", true}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(toBoolean(text), value) << text;
    EXPECT_THROW(toBoolean("maybe"), std::runtime_error);
    EXPECT_THROW(toBoolean(""), std::runtime_error);
}

// A pipe or device in the settings file's place is never read (that would wait for ever): every
// key gives its default, writes are refused with the reason, and the problem can be shown.
TEST(SettingsStoreTest, APipeInPlaceOfTheFileIsReportedAndDefaultsApply)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Corvanne.ini");
    // A named pipe where the settings file should be; reading it through the settings library
    // would wait for ever.
    ASSERT_EQ(::mkfifo(path.toUtf8().constData(), 0600), 0);
    const auto store = platform::makeIniSettingsStore(path);
    // readSetting asks problem() first and returns the default without opening the pipe.
    EXPECT_EQ(store->readSetting("Extension", "htm"), "htm");
    const QString expected = "The settings file " + path + " cannot be used: it is not a regular file but a device, a pipe or a socket";
    EXPECT_EQ(store->problem(), expected);
    try {
        // The write is refused with the same text that problem() gives.
        store->writeSetting("Extension", "html");
        ADD_FAILURE() << "wrote into a pipe";
    } catch (const platform::RuntimeFailure &failure) {
        EXPECT_EQ(failure.text(), expected);
    }
}
