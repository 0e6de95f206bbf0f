// The main window offscreen, with fake dialogs, a real settings file and the real spreadsheet
// application.
#include "app/form1.h"
#include "folders/sample_files.h"
#include "spreadsheet/automation/server.h"
#include "testing/faulty_automation.h"
#include "testing/fakes.h"
#include "testing/keeping_presenter.h"
#include "testing/temp_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace app;

namespace {

using ScriptedLoop = testing_fakes::CountingLoop;

using testing_fakes::KeepingPresenter;

// Each test gets a temporary program folder and settings file. form() builds the window on first
// use, so settings stored before that call are what Form_Load reads.
class Form1Test : public ::testing::Test
{
protected:
    // A Samples folder exists in every program folder, even if empty.
    void SetUp() override { QDir().mkpath(program.filePath("Samples")); }

    Form1 &form()
    {
        if (!m_form) {
            // The window talks to the spreadsheet server through faulty, which can be told to fail
            // calls. opened collects every folder the window asks to open.
            m_form = std::make_unique<Form1>(Services{dialogs, reporter, *settings, faulty, loop, platform::realFileSystem(), program.path(),
                                                      [this](const QString &f) { opened << f; }});
        }
        return *m_form;
    }
    void store(const char *key, const char *value) { settings->SaveSetting(key, value); }
    // Copies a file from the assets folder given at build time, creating the target folder first.
    void copyAsset(const char *name, const QString &to)
    {
        QDir().mkpath(QFileInfo(to).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TABULON_ASSETS "/") + name, to));
    }

    QTemporaryDir program;
    QTemporaryDir config;
    // The settings file lives outside the program folder, in its own temporary directory.
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore(config.filePath("s.ini"));
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    // The presenter keeps each workbook the server shows, so tests can read the imported cells.
    std::shared_ptr<KeepingPresenter> presenter = std::make_shared<KeepingPresenter>();
    spreadsheet::SpreadsheetServer server{presenter};
    testing_fakes::FaultyServer faulty{server};
    ScriptedLoop loop;
    QStringList opened;
    std::unique_ptr<Form1> m_form;
};

TEST_F(Form1Test, ControlsStandWhereTheyWereDesigned)
{
    // Each expected rectangle is the twips layout divided by 15: Frame1 at 120, 3690, 7800, 1995
    // twips is 8, 246, 520, 133 pixels. Option rectangles are relative to their frame.
    Form1 &f = form();
    EXPECT_EQ(f.size(), QSize(536, 456));
    struct Control
    {
        QWidget *widget;
        const char *name;
        QRect geometry;
        const char *caption;
    };
    const Control controls[] = {
        {f.ListView1, "ListView1", {8, 8, 456, 169}, ""},
        {f.PushButton3, "PushButton3", {471, 8, 57, 80}, "Move Up"},
        {f.PushButton5, "PushButton5", {471, 96, 57, 80}, "Move Down"},
        {f.PushButton1, "PushButton1", {8, 183, 256, 27}, "Add HTML File(s)"},
        {f.PushButton4, "PushButton4", {272, 183, 256, 27}, "Add All HTML Files In Folder"},
        {f.PushButton6, "PushButton6", {8, 217, 256, 27}, "Clear List"},
        {f.PushButton7, "PushButton7", {272, 217, 256, 27}, "Load Sample/Example Files"},
        {f.Frame1, "Frame1", {8, 246, 520, 133}, "Import Options"},
        {f.Option4, "Option4", {24, 20, 289, 17}, "Import all HTML files to one sheet"},
        {f.Frame2, "Frame2", {40, 40, 369, 49}, "In which direction would you like the data placed in the sheet?"},
        {f.Option1, "Option1", {24, 20, 105, 17}, "Top to bottom"},
        {f.Option2, "Option2", {144, 20, 89, 17}, "Left to right"},
        {f.Option3, "Option3", {24, 104, 385, 17}, "Import each HTML file to a separate sheet"},
        {f.PushButton2, "PushButton2", {8, 387, 520, 27}, "Start Importing HTML Files"},
        {f.ProgressBar1, "ProgressBar1", {8, 421, 520, 27}, ""},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        if (auto *button = qobject_cast<QAbstractButton *>(c.widget)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        if (auto *frame = qobject_cast<QGroupBox *>(c.widget)) {
            EXPECT_EQ(frame->title(), c.caption);
        }
        const bool pushButton = qobject_cast<QPushButton *>(c.widget) != nullptr;
        // Push buttons use 11.25 points; every other control keeps the form's 9.
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), pushButton ? 11.25 : 9.0);
        EXPECT_TRUE(c.widget->font().bold());
    }
    EXPECT_EQ(f.ProgressBar1->format(), "Progress Bar");
    EXPECT_TRUE(f.ListView1->toolTip().startsWith("Drag and drop files here."));
}

// The progress text is shown as it stands: a file name with "%p" in it is not a format.
TEST_F(Form1Test, ProgressShowsFileNamesAsTheyAre)
{
    Form1 &f = form();
    f.setProgressValue(50);
    f.setProgressText("Processing: sales%paris %v %m.htm");
    EXPECT_EQ(f.ProgressBar1->text(), "Processing: sales%paris %v %m.htm");
}

// From the keyboard: Tab enters each option group at its selected option (Space there would
// change nothing), and Enter presses the focused button.
TEST_F(Form1Test, TabReachesTheSelectedOptionsAndEnterPressesButtons)
{
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ListView1->setFocus();
    QStringList reached;
    // Three Tabs from the list: Option3 and Option2 are unchecked and so passed over.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(reached, (QStringList{"Option4", "Option1", "PushButton3"}));
    // The key goes through the window's event filter, which clicks Option3.
    QTest::keyClick(f.Option4, Qt::Key_Down); // the arrow keys still reach the other option
    EXPECT_TRUE(f.Option3->isChecked());
    f.Option4->click();
    f.Option2->click(); // the other direction chosen: Tab now lands on it
    f.ListView1->setFocus();
    // Two Tabs now reach Option4, then the checked Option2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Option2);

    f.ListView1->Add(program.filePath("a.htm"));
    f.PushButton6->setFocus();
    // Return presses the focused button because every push button is auto-default.
    QTest::keyClick(f.PushButton6, Qt::Key_Return);
    EXPECT_EQ(f.ListView1->Count(), 0);
}

// The list as the window wires it: pressing an entry and dragging it over another swaps the two,
// a drag that leaves the list swaps nothing, and a left double-click removes the entry.
TEST_F(Form1Test, TheListIsReorderedByDraggingAndTrimmedByDoubleClicks)
{
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    f.show();
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
        f.ListView1->Add(program.filePath(name));
    // Gives a row's centre in viewport coordinates, the point the mouse events use.
    const auto at = [&](int row) { return f.ListView1->visualItemRect(f.ListView1->topLevelItem(row)).center(); };
    const auto texts = [&] {
        QStringList names;
        // Text counts from 1, unlike topLevelItem.
        for (long i = 1; i <= f.ListView1->Count(); ++i)
            names << QFileInfo(f.ListView1->Text(i)).fileName();
        return names;
    };
    const auto moveHeld = [&](QPoint to) {
        // A move with the left button held, sent straight to the viewport, stands for the drag
        // between press and release.
        QMouseEvent move(QEvent::MouseMove, to, f.ListView1->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.ListView1->viewport(), &move);
    };
    QTest::mousePress(f.ListView1->viewport(), Qt::LeftButton, {}, at(0));
    moveHeld(at(2));
    QTest::mouseRelease(f.ListView1->viewport(), Qt::LeftButton, {}, at(2));
    // Entry a dragged onto c swaps the two and leaves b in place.
    EXPECT_EQ(texts(), (QStringList{"c.htm", "b.htm", "a.htm"}));

    QTest::mousePress(f.ListView1->viewport(), Qt::LeftButton, {}, at(1));
    // 200 pixels below the viewport is outside the list.
    moveHeld(QPoint(at(1).x(), f.ListView1->viewport()->height() + 200)); // below the list
    QTest::mouseRelease(f.ListView1->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(texts(), (QStringList{"c.htm", "b.htm", "a.htm"}));

    // Row 1 is now b, so a double-click there removes it.
    QTest::mouseDClick(f.ListView1->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(texts(), (QStringList{"c.htm", "a.htm"}));
}

TEST_F(Form1Test, FirstStartRestoresDefaultsRecordsSamplesAndShowsTheColumn)
{
    // One empty sample file makes the first start record one sample.
    testing_fakes::writeFile(program.path(), "Samples/a.htm", "");
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(f.windowTitle(), "Tabulon");
    EXPECT_EQ(f.ListView1->headerItem()->text(0), "HTML File(s)");
    // 6500 twips / 15 = 433.33, rounded to 433.
    EXPECT_EQ(f.ListView1->columnWidth(0), 433);
    EXPECT_TRUE(f.Option1->isChecked());
    EXPECT_FALSE(f.Option2->isChecked());
    EXPECT_TRUE(f.Option4->isChecked());
    EXPECT_FALSE(f.Option3->isChecked());
    EXPECT_TRUE(f.Frame2->isEnabled());
    // The designed selection already matches: nothing was clicked, nothing written.
    EXPECT_EQ(settings->GetSetting("Option1", "missing"), "missing");
    ScriptedLoop quiet;
    // The recorded Snapshot decodes back to the sample's full path; it is decoded here with a loop
    // of its own.
    EXPECT_EQ(folders::DecodeText(settings->GetSetting("Snapshot", ""), folders::kSampleKey, quiet),
              program.filePath("Samples/a.htm"));
    // No HAND-M.CUR was placed, so there is no custom pointer.
    EXPECT_FALSE(f.hasCustomPointer());
}

TEST_F(Form1Test, StoredPlacementIsRestoredWithTheDirectionStillEnabled)
{
    // Placement stored as one file per sheet.
    store("Option3", "True");
    store("Option4", "False");
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    EXPECT_TRUE(f.Option3->isChecked());
    EXPECT_FALSE(f.Option4->isChecked());
    // Steps 140 to 144 re-enable the direction controls even though Option3 is restored.
    EXPECT_TRUE(f.Frame2->isEnabled());
    EXPECT_TRUE(f.Option1->isEnabled());
    f.show();
    // A real click on the checked Option3 still emits clicked, so its handler now applies the
    // enable rule.
    QTest::mouseClick(f.Option3, Qt::LeftButton, {}, QPoint(5, f.Option3->height() / 2));
    EXPECT_FALSE(f.Frame2->isEnabled());
    EXPECT_FALSE(f.Option1->isEnabled());
    EXPECT_FALSE(f.Option2->isEnabled());
    EXPECT_TRUE(f.Option1->isChecked()); // the direction choice is kept
    QTest::mouseClick(f.Option4, Qt::LeftButton, {}, QPoint(5, f.Option4->height() / 2));
    EXPECT_TRUE(f.Frame2->isEnabled());
    // Clicking Option4 writes both placement keys as words.
    EXPECT_EQ(settings->GetSetting("Option3", ""), "False");
    EXPECT_EQ(settings->GetSetting("Option4", ""), "True");
}

TEST_F(Form1Test, BothButtonsOfAGroupStoredSelectedTheLaterWins)
{
    // Option2 is stored as -1 and Option4 as 1; both read as true.
    store("Option1", "True");
    store("Option2", "-1");
    store("Option4", "1");
    store("Option3", "True");
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    // Option2 is restored after Option1, and Option3 after Option4, so the later option of each
    // pair ends selected and its handler rewrites both keys.
    EXPECT_TRUE(f.Option2->isChecked());
    EXPECT_FALSE(f.Option1->isChecked());
    EXPECT_TRUE(f.Option3->isChecked());
    EXPECT_EQ(settings->GetSetting("Option1", ""), "False");
    EXPECT_EQ(settings->GetSetting("Option2", ""), "True");
    EXPECT_EQ(settings->GetSetting("Option4", ""), "False");
}

TEST_F(Form1Test, UnreadableStoredOptionIsReportedAndStartUpGoesOn)
{
    // sideways is no boolean word, so step 134 fails, while step 132 clears Option1.
    store("Option2", "sideways");
    store("Option1", "False");
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    ASSERT_EQ(reporter.statements(), std::vector<int>{134});
    EXPECT_EQ(reporter.reports[0].description, "Type mismatch");
    EXPECT_EQ(reporter.reports[0].location, "Ferrulin2021/08/31.Form1.Form_Load");
    EXPECT_FALSE(f.Option1->isChecked());
    EXPECT_FALSE(f.Option2->isChecked()); // neither: a one-sheet run then goes left to right
}

TEST_F(Form1Test, SkinAndPointerFilesNextToTheProgramAreUsed)
{
    Form1 &plain = form();
    ASSERT_TRUE(plain.Form_Load());
    // Without a skin, frames and options keep the white set by buildControls.
    EXPECT_EQ(plain.Frame1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(plain.Option2->palette().color(plain.Option2->backgroundRole()), QColor(Qt::white));

    QFile skin(program.filePath("x/o.cjs"));
    QDir().mkpath(program.filePath("x"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: #123456; }");
    skin.close();
    copyAsset("HAND-M.CUR", program.filePath("HAND-M.CUR"));
    // The old window is destroyed and form() builds a new one, whose Form_Load reads the files
    // just placed.
    m_form.reset();
    Form1 &skinned = form();
    ASSERT_TRUE(skinned.Form_Load());
    EXPECT_TRUE(reporter.reports.empty());
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(skinned.Frame1->palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(skinned.Option3->palette().color(skinned.Option3->backgroundRole()), buttonFace);
    EXPECT_EQ(skinned.palette().color(QPalette::Window), buttonFace);
    EXPECT_TRUE(skinned.styleSheet().contains("#123456"));
    ASSERT_TRUE(skinned.hasCustomPointer());
    // The hotspot comes from the cursor file's directory entry, not the picture's centre.
    EXPECT_EQ(skinned.customPointer()->hotSpot(), QPoint(10, 0));
}

// Sends a buttonless move at 3,3 straight to the widget. The window's event filter sees it, or,
// for the list viewport, the list's moved signal.
void hover(QWidget *widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(Form1Test, HoverPointersNeverReplaceTheHourglass)
{
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    hover(f.PushButton1);
    // Push buttons report the custom pointer, while Frame1 and the list viewport give the default.
    EXPECT_EQ(f.MousePointer(), 99);
    hover(f.Frame1);
    EXPECT_EQ(f.MousePointer(), 0);
    hover(f.PushButton3);
    EXPECT_EQ(f.MousePointer(), 99);
    hover(f.ListView1->viewport());
    EXPECT_EQ(f.MousePointer(), 0);
    // 11 is the number isBusy reads as the hourglass; from here no hover changes the pointer.
    f.setMousePointer(11);
    for (QWidget *w : {static_cast<QWidget *>(f.PushButton7), static_cast<QWidget *>(f.Option3),
                       f.ListView1->viewport(), static_cast<QWidget *>(&f)}) {
        hover(w);
        EXPECT_EQ(f.MousePointer(), 11) << w->objectName().toStdString();
    }
}

TEST_F(Form1Test, NoSpreadsheetApplicationEndsTheStartUp)
{
    // Every CreateObject call fails, so the check at step 146 says start-up cannot go on, and one
    // error dialog is shown.
    faulty.log.failAlways("CreateObject");
    EXPECT_FALSE(form().Form_Load());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Error 842001."));
}

TEST_F(Form1Test, DeleteKeyRemovesTheSelectedEntryOnlyWhenIdle)
{
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    for (const char *t : {"/a.htm", "/b.htm", "/c.htm"})
        f.ListView1->Add(t);
    // select counts from 1, so entry 2 is /b.htm.
    f.ListView1->select(2);
    // Busy: the Delete key is ignored.
    f.setMousePointer(11);
    QTest::keyClick(f.ListView1, Qt::Key_Delete);
    EXPECT_EQ(f.ListView1->Count(), 3);
    f.setMousePointer(0);
    QTest::keyClick(f.ListView1, Qt::Key_Delete);
    ASSERT_EQ(f.ListView1->Count(), 2);
    EXPECT_EQ(f.ListView1->Text(2), "/c.htm");
}

TEST_F(Form1Test, StartButtonImportsTheListAndClosingAbandonsARun)
{
    QFile file(program.filePath("a.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>hello</p>");
    file.close();
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    f.ListView1->Add(program.filePath("a.htm"));
    // The run is synchronous: by the time click returns, the workbook is shown and Done. is
    // reported.
    f.PushButton2->click();
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0]->workbooks().back()->sheet(0)->cell(0, 0).text, "hello");
    EXPECT_EQ(dialogs.texts().back(), "Done.");
    // After the run, the pointer and the bar text are back to their idle values.
    EXPECT_EQ(f.MousePointer(), 0);
    EXPECT_EQ(f.progressText(), "Progress Bar");

    dialogs.shown.clear();
    // The next run's first yield closes the window, so yieldToEvents throws and the run stops.
    loop.onYield = [&] { f.close(); };
    f.show();
    f.PushButton2->click();
    // No second workbook was shown and no dialog was raised.
    EXPECT_EQ(presenter->shown.size(), 1u); // the second run never finished
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Form1Test, ClosingTheWindowDuringTheSampleCommandEndsIt)
{
    testing_fakes::writeFile(program.path(), "Samples/a.htm", "");
    Form1 &f = form();
    ASSERT_TRUE(f.Form_Load());
    f.show();
    loop.onYield = [&] { f.close(); };
    f.PushButton7->click(); // decoding yields; the window closes at the first yield
    // The list stays empty and nothing is reported: Abandoned ends the command without a report.
    EXPECT_EQ(f.ListView1->Count(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(reporter.reports.empty());
}

} // namespace
