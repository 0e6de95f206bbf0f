// The desktop dialogs as they are set up before they show.
#include "platform/qt_dialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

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
