/*
 * Runs addFiles against scripted dialogs, a recording reporter and a vector-backed list. Each case
 * fixes what the open-file dialog returns, then checks three things: which paths follow the one
 * entry already present, that the dialog was asked once with the expected title and filter, and
 * that nothing was shown or reported. A second test covers the two ways the dialog can fail.
 */
#include "filelist/add_files_command.h"
#include "platform/qt_dialogs.h"
#include "testing/fakes.h"
#include "testing/vector_file_list.h"

#include <gtest/gtest.h>

using namespace filelist;

namespace {

struct Case
{
    const char *name;
    QString fileName; // what the dialog returns
    std::vector<QString> added;
};

TEST(AddFilesCommandTest, ChosenFilesAreAppendedInTheDialogsOrder)
{
    // A multi-file answer is the folder followed by each file name, all separated by NUL
    // characters. A single path has no NUL and is added exactly as given, doubled slash included.
    // In the root case the folder "/" and "a.htm" give "/a.htm", not "//a.htm".
    const QChar nul(0);
    const Case cases[] = {
        {"cancel", "", {}},
        {"one file, unchanged", "/data//a.htm", {"/data//a.htm"}},
        {"three files", QString("/data") + nul + "a.htm" + nul + "b.htm" + nul + "c.txt",
         {"/data/a.htm", "/data/b.htm", "/data/c.txt"}},
        {"root folder", QString("/") + nul + "a.htm" + nul + "b.htm", {"/a.htm", "/b.htm"}},
        // What the desktop dialog gives for files of one folder, and for files typed from two.
        {"dialog, one folder", platform::QtDialogs::fileNameOf({"/data/x/a.htm", "/data/x/b.htm"}),
         {"/data/x/a.htm", "/data/x/b.htm"}},
        {"dialog, two folders", platform::QtDialogs::fileNameOf({"/data/x/a.htm", "/data/y/b.htm"}),
         {"/data/x/a.htm", "/data/y/b.htm"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh list holding one entry, so the expected texts are that
        // entry followed by the case's additions.
        testing_fakes::VectorList list({"/data/a.htm"});
        testing_fakes::ScriptedDialogs dialogs;
        testing_fakes::RecordingReporter reporter;
        dialogs.openResult = c.fileName;
        addFiles(list, dialogs, reporter);
        std::vector<QString> expected{"/data/a.htm"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(list.texts, expected);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "Add File(s) - Hold Ctrl to select multiple files");
        EXPECT_EQ(dialogs.asked[0].argument, "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|");
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST(AddFilesCommandTest, TooManyFilesIsAMessageAndAddsNothing)
{
    testing_fakes::VectorList list({});
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    dialogs.openFailure = platform::kNameBufferTooSmall;
    addFiles(list, dialogs, reporter);
    EXPECT_EQ(list.entryCount(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
    EXPECT_EQ(dialogs.shown[0].title, "");
    EXPECT_TRUE(reporter.reports.empty());

    // The same objects are reused, with the list still empty. This failure reaches the reporter
    // under statement 112 and the add command's location instead of being shown as a message.
    dialogs.openFailure = 32755; // any other failure of the dialog is reported
    addFiles(list, dialogs, reporter);
    EXPECT_EQ(reporter.statements(), std::vector<int>{112});
    EXPECT_EQ(reporter.reports[0].location, "Ferrulin2021/08/31.Form1.PushButton1_Click");
}

} // namespace
