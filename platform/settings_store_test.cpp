#include "platform/settings_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsStoreTest, MissingKeysGiveTheirDefaultAsText)
{
    QTemporaryDir dir;
    auto store = makeIniSettingsStore(dir.filePath("s.ini"));
    EXPECT_EQ(store->GetSetting("Option1", "1"), "1");
    EXPECT_EQ(store->GetSetting("Snapshot", booleanWord(false)), "False");
    EXPECT_EQ(store->GetSetting("LastFolder", ""), "");
}

TEST(SettingsStoreTest, KeyNamesIgnoreLetterCaseAndAreReplacedNotDuplicated)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    QFile handWritten(file);
    ASSERT_TRUE(handWritten.open(QIODevice::WriteOnly));
    handWritten.write("[Tabulon]\noption1=False\nExtension=txt\n");
    handWritten.close();

    auto store = makeIniSettingsStore(file);
    EXPECT_EQ(store->GetSetting("Option1", "1"), "False");
    EXPECT_EQ(store->GetSetting("EXTENSION", "htm"), "txt");
    store->SaveSetting("Option1", booleanWord(true));
    EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("option1", "0"), "True");

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_EQ(text.count("ption1="), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Option1=True"));
}

TEST(SettingsStoreTest, FailedWriteIsAFailureNotACrash)
{
    auto store = makeIniSettingsStore("/proc/tabulon-cannot-write/s.ini");
    EXPECT_THROW(store->SaveSetting("Option1", "True"), std::runtime_error);
}

TEST(SettingsStoreTest, BooleansReadFromWordsAndNumbers)
{
    const std::pair<const char *, bool> cases[] = {{"True", true}, {"false", false}, {"1", true},
                                                   {"0", false},   {"-1", true},     {" TRUE ", true}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(toBoolean(text), value) << text;
    EXPECT_THROW(toBoolean("maybe"), std::runtime_error);
    EXPECT_THROW(toBoolean(""), std::runtime_error);
}
