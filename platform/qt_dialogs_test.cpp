// The desktop dialogs as they are set up before they show.
#include "platform/qt_dialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// What a box shows: line breaks of any origin as lines, other control characters (a file name or a
// sheet name may hold an escape sequence or a NUL) written out.
TEST(QtDialogsTest, MessagesShowLinesAndControlCharactersWrittenOut)
{
    const std::pair<QString, QString> cases[] = {
        {"one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour"},
        {QString("name \x1b[2J\x07.htm"), "name \\x1b[2J\\x07.htm"},
        {QString("nul") + QChar(u'\0') + QChar(0x85), "nul\\x00\\x85"},
        {QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(QtDialogs::forDisplay(text), shown) << text.toStdString();
}

TEST(QtDialogsTest, TheFolderPickerStartsAtHomeWhenTheStartFolderIsGoneAndShowsHiddenFolders)
{
    QTemporaryDir dir;
    struct Case
    {
        QString start;
        QString opensAt;
    } cases[] = {
        {dir.path(), QDir(dir.path()).absolutePath()},
        {QString(), QDir::homePath()},
        {dir.filePath("gone"), QDir::homePath()},
    };
    for (const Case &c : cases) {
        QFileDialog dialog;
        QtDialogs::prepareFolderDialog(dialog, "Choose a folder", c.start);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), c.opensAt) << c.start.toStdString();
        EXPECT_TRUE(dialog.filter().testFlag(QDir::Hidden));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    }
}

// Reports during start-up come before the main window shows: they are centred on the screen,
// not placed at the corner where the hidden window stands.
TEST(QtDialogsTest, DialogsHaveNoParentUntilTheOwnerShows)
{
    QWidget owner;
    QtDialogs dialogs(&owner);
    EXPECT_EQ(dialogs.visibleOwner(), nullptr);
    owner.show();
    EXPECT_EQ(dialogs.visibleOwner(), &owner);
}

} // namespace
