// The main window offscreen, with fake dialogs, a real settings file and the real spreadsheet
// application.
#include "app/main_window.h"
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
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace app;

namespace {

using ScriptedLoop = testing_fakes::CountingLoop;

using testing_fakes::KeepingPresenter;

// The window is made on first use, so a test can write settings or files before construction.
// Resetting m_form gives a fresh window on the next form() call.
class MainWindowTest : public ::testing::Test
{
protected:
    // Each test gets the Samples folder inside its own temporary program folder.
    void SetUp() override { QDir().mkpath(program.filePath("Samples")); }

    MainWindow &form()
    {
        if (!m_form) {
            // The last argument records each path it is given in opened and returns true. faulty
            // wraps the real server so that a test can make its calls fail.
            m_form = std::make_unique<MainWindow>(Services{dialogs, reporter, *settings, faulty, loop, platform::realFileSystem(), program.path(),
                                                      [this](const QString &f) {
                                                          opened << f;
                                                          return true;
                                                      }});
        }
        return *m_form;
    }
    void store(const char *key, const char *value) { settings->writeSetting(key, value); }
    void copyAsset(const char *name, const QString &to)
    {
        QDir().mkpath(QFileInfo(to).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TABULON_ASSETS "/") + name, to));
    }

    QTemporaryDir program;
    QTemporaryDir config;
    // config is declared before this member, so its folder exists when the settings file is
    // created; every test starts with empty settings.
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore(config.filePath("s.ini"));
    testing_fakes::ScriptedDialogs dialogs;
    testing_fakes::RecordingReporter reporter;
    // The declaration order matters: presenter feeds server, and server feeds faulty.
    std::shared_ptr<KeepingPresenter> presenter = std::make_shared<KeepingPresenter>();
    spreadsheet::SpreadsheetServer server{presenter};
    testing_fakes::FaultyServer faulty{server};
    ScriptedLoop loop;
    QStringList opened;
    // Declared last, so it is destroyed first, before the services the window refers to.
    std::unique_ptr<MainWindow> m_form;
};

// The controls as a user sees them: each one shown whole inside the window and inside the frame
// that holds it, none covering another or a frame's caption, each with its caption and font.
TEST_F(MainWindowTest, EveryControlIsShownWholeWithItsCaption)
{
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.show();
    // A window fixed by setFixedSize has equal minimum and maximum sizes.
    EXPECT_EQ(f.minimumSize(), f.maximumSize()); // the window keeps its size
    struct Control
    {
        QWidget *widget;
        const char *name; // the name a skin's style sheet selects it by
        const char *caption;
    };
    // Fifteen entries: ten direct children of the window, three of optionsFrame and two of
    // directionFrame. The count check below fails if a widget is added or moved.
    const Control controls[] = {
        {f.fileList, "fileList", ""},
        {f.moveUpButton, "moveUpButton", "Move Up"},
        {f.moveDownButton, "moveDownButton", "Move Down"},
        {f.addFilesButton, "addFilesButton", "Add HTML File(s)"},
        {f.addFolderButton, "addFolderButton", "Add All HTML Files In Folder"},
        {f.clearListButton, "clearListButton", "Clear List"},
        {f.samplesButton, "samplesButton", "Load Sample/Example Files"},
        {f.optionsFrame, "optionsFrame", "Import Options"},
        {f.oneSheetOption, "oneSheetOption", "Import all HTML files to one sheet"},
        {f.directionFrame, "directionFrame", "In which direction would you like the data placed in the sheet?"},
        {f.topToBottomOption, "topToBottomOption", "Top to bottom"},
        {f.leftToRightOption, "leftToRightOption", "Left to right"},
        {f.sheetPerFileOption, "sheetPerFileOption", "Import each HTML file to a separate sheet"},
        {f.startButton, "startButton", "Start Importing HTML Files"},
        {f.progressBar, "progressBar", ""},
    };
    // The area of a frame its caption is drawn in.
    const auto captionArea = [](const QGroupBox *frame) {
        // Rebuilds the style option a group box paints with, so the style itself reports where the
        // caption is drawn.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = frame->alignment();
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    };
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_TRUE(c.widget->isVisible());
        EXPECT_FALSE(c.widget->geometry().isEmpty());
        // The control's rectangle in window coordinates, so controls nested in frames are also
        // checked against the window.
        const QRect inWindow(c.widget->mapTo(&f, QPoint(0, 0)), c.widget->size());
        EXPECT_TRUE(f.rect().contains(inWindow)) << text(inWindow) << " in the window " << text(f.rect());
        QWidget *holder = c.widget->parentWidget();
        EXPECT_TRUE(holder->rect().contains(c.widget->geometry()))
            << text(c.widget->geometry()) << " in " << holder->objectName().toStdString() << " " << text(holder->rect());
        if (const auto *frame = qobject_cast<QGroupBox *>(holder)) {
            EXPECT_FALSE(c.widget->geometry().intersects(captionArea(frame)))
                << text(c.widget->geometry()) << " covers the caption of " << frame->objectName().toStdString() << " at "
                << text(captionArea(frame));
        }
        // The list and the bar are neither buttons nor frames, so their empty captions are never
        // compared.
        if (auto *button = qobject_cast<QAbstractButton *>(c.widget)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        if (auto *frame = qobject_cast<QGroupBox *>(c.widget)) {
            EXPECT_EQ(frame->title(), c.caption);
        }
        const bool pushButton = qobject_cast<QPushButton *>(c.widget) != nullptr;
        // Push buttons, picture buttons included, have 11.25 points; everything else inherits 9
        // from the window.
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), pushButton ? 11.25 : 9.0);
        EXPECT_TRUE(c.widget->font().bold());
    }
    // No control covers another of the same window or frame; the table holds every one of them.
    int held = 0;
    for (QWidget *holder : {static_cast<QWidget *>(&f), static_cast<QWidget *>(f.optionsFrame),
                            static_cast<QWidget *>(f.directionFrame)}) {
        const QList<QWidget *> children = holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        held += int(children.size());
        for (qsizetype i = 0; i < children.size(); ++i) {
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << children[i]->objectName().toStdString() << " " << text(children[i]->geometry()) << " and "
                    << children[j]->objectName().toStdString() << " " << text(children[j]->geometry());
            }
        }
    }
    EXPECT_EQ(held, int(std::size(controls)));
    EXPECT_EQ(f.progressBar->format(), "Progress Bar");
    // Format "Progress Bar" at value 0 is the rest state LiteralProgressBar hides.
    EXPECT_TRUE(f.progressBar->text().isEmpty()); // at rest the bar shows no words
    EXPECT_TRUE(f.fileList->toolTip().startsWith("Drag and drop files here."));
}

// The progress text is shown as it stands: a file name with "%p" in it is not a format.
TEST_F(MainWindowTest, ProgressShowsFileNamesAsTheyAre)
{
    MainWindow &f = form();
    f.setProgressValue(50);
    // Each of "%p", "%v" and "%m" would be replaced by a plain QProgressBar; 50 is also set so the
    // rest-state rule does not hide the text.
    f.setProgressText("Processing: sales%paris %v %m.htm");
    EXPECT_EQ(f.progressBar->text(), "Processing: sales%paris %v %m.htm");
}

// From the keyboard: Tab enters each option group at its selected option (Space there would
// change nothing), and Enter presses the focused button.
TEST_F(MainWindowTest, TabReachesTheSelectedOptionsAndEnterPressesButtons)
{
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.fileList->setFocus();
    QStringList reached;
    // In the tab order, Tab from the list passes over sheetPerFile and leftToRight, which only
    // take click focus because they are unchecked.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(reached, (QStringList{"oneSheetOption", "topToBottomOption", "moveUpButton"}));
    // The filter clicks the enabled partner, so the placement changes to sheetPerFile.
    QTest::keyClick(f.oneSheetOption, Qt::Key_Down); // the arrow keys still reach the other option
    EXPECT_TRUE(f.sheetPerFileOption->isChecked());
    // The one-sheet option comes back so that the direction options are enabled, and leftToRight
    // then takes the direction's Tab stop. Two Tabs from the list land on oneSheet and then
    // leftToRight.
    f.oneSheetOption->click();
    f.leftToRightOption->click(); // the other direction chosen: Tab now lands on it
    f.fileList->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.leftToRightOption);

    f.fileList->addEntry(program.filePath("a.htm"));
    f.clearListButton->setFocus();
    // Auto-default lets Return press the focused Clear List button.
    QTest::keyClick(f.clearListButton, Qt::Key_Return);
    EXPECT_EQ(f.fileList->entryCount(), 0);
}

// The list as the window wires it: pressing an entry and dragging it over another swaps the two,
// a drag that leaves the list swaps nothing, and a left double-click removes the entry.
TEST_F(MainWindowTest, TheListIsReorderedByDraggingAndTrimmedByDoubleClicks)
{
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.show();
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
        f.fileList->addEntry(program.filePath(name));
    // The centre of a row in viewport coordinates.
    const auto at = [&](int row) { return f.fileList->visualItemRect(f.fileList->topLevelItem(row)).center(); };
    const auto texts = [&] {
        QStringList names;
        // Entries are numbered from 1.
        for (long i = 1; i <= f.fileList->entryCount(); ++i)
            names << QFileInfo(f.fileList->entryText(i)).fileName();
        return names;
    };
    const auto moveHeld = [&](QPoint to) {
        // The move carries the left button in its buttons state, as a drag does; it is sent
        // directly to the viewport.
        QMouseEvent move(QEvent::MouseMove, to, f.fileList->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.fileList->viewport(), &move);
    };
    // Dragging row 0 onto row 2 swaps the two ends, and b stays in the middle.
    QTest::mousePress(f.fileList->viewport(), Qt::LeftButton, {}, at(0));
    moveHeld(at(2));
    QTest::mouseRelease(f.fileList->viewport(), Qt::LeftButton, {}, at(2));
    EXPECT_EQ(texts(), (QStringList{"c.htm", "b.htm", "a.htm"}));

    QTest::mousePress(f.fileList->viewport(), Qt::LeftButton, {}, at(1));
    // The pointer goes 200 pixels below the viewport, so the release finds no row to swap with.
    moveHeld(QPoint(at(1).x(), f.fileList->viewport()->height() + 200)); // below the list
    QTest::mouseRelease(f.fileList->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(texts(), (QStringList{"c.htm", "b.htm", "a.htm"}));

    // Row 1 is now b.htm, which the double-click removes.
    QTest::mouseDClick(f.fileList->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(texts(), (QStringList{"c.htm", "a.htm"}));
}

TEST_F(MainWindowTest, FirstStartRestoresDefaultsRecordsSamplesAndShowsTheColumn)
{
    // An empty sample file is enough for it to be listed in the snapshot that startUp records.
    testing_fakes::writeFile(program.path(), "Samples/a.htm", "");
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(f.windowTitle(), "Tabulon");
    EXPECT_EQ(f.fileList->headerItem()->text(0), "HTML File(s)");
    EXPECT_EQ(f.fileList->columnWidth(0), 433);
    EXPECT_TRUE(f.topToBottomOption->isChecked());
    EXPECT_FALSE(f.leftToRightOption->isChecked());
    EXPECT_TRUE(f.oneSheetOption->isChecked());
    EXPECT_FALSE(f.sheetPerFileOption->isChecked());
    EXPECT_TRUE(f.directionFrame->isEnabled());
    // The designed selection already matches: nothing was clicked, nothing written.
    EXPECT_EQ(settings->readSetting("Option1", "missing"), "missing");
    // A separate loop keeps the decode's yields off the fixture's loop.
    ScriptedLoop quiet;
    // The snapshot decodes with the sample key back to the one sample path.
    EXPECT_EQ(folders::decodeText(settings->readSetting("Snapshot", ""), folders::kSampleKey, quiet),
              program.filePath("Samples/a.htm"));
    // No cursor file sits next to the program, so no custom pointer is loaded.
    EXPECT_FALSE(f.hasCustomPointer());
}

TEST_F(MainWindowTest, StoredPlacementIsRestoredWithTheDirectionStillEnabled)
{
    // Restored in order: oneSheet is cleared at step 136 with no click, then sheetPerFile is
    // selected at 138.
    store("Option3", "True");
    store("Option4", "False");
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    EXPECT_TRUE(f.sheetPerFileOption->isChecked());
    EXPECT_FALSE(f.oneSheetOption->isChecked());
    EXPECT_TRUE(f.directionFrame->isEnabled());
    EXPECT_TRUE(f.topToBottomOption->isEnabled());
    f.show();
    // Clicking the option that is already selected still emits clicked, so the enable rule now
    // disables the direction controls.
    QTest::mouseClick(f.sheetPerFileOption, Qt::LeftButton, {}, QPoint(5, f.sheetPerFileOption->height() / 2));
    EXPECT_FALSE(f.directionFrame->isEnabled());
    EXPECT_FALSE(f.topToBottomOption->isEnabled());
    EXPECT_FALSE(f.leftToRightOption->isEnabled());
    EXPECT_TRUE(f.topToBottomOption->isChecked()); // the direction choice is kept
    // Switching back re-enables them and rewrites both placement keys.
    QTest::mouseClick(f.oneSheetOption, Qt::LeftButton, {}, QPoint(5, f.oneSheetOption->height() / 2));
    EXPECT_TRUE(f.directionFrame->isEnabled());
    EXPECT_EQ(settings->readSetting("Option3", ""), "False");
    EXPECT_EQ(settings->readSetting("Option4", ""), "True");
}

TEST_F(MainWindowTest, BothButtonsOfAGroupStoredSelectedTheLaterWins)
{
    store("Option1", "True");
    // "-1" reads as true, so leftToRight is selected after topToBottom and rewrites Option1 as
    // False and Option2 as True.
    store("Option2", "-1");
    store("Option4", "1");
    // oneSheet was already selected, so Option4 alone writes nothing; sheetPerFile then wins and
    // rewrites Option4 as False.
    store("Option3", "True");
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    EXPECT_TRUE(f.leftToRightOption->isChecked());
    EXPECT_FALSE(f.topToBottomOption->isChecked());
    EXPECT_TRUE(f.sheetPerFileOption->isChecked());
    EXPECT_EQ(settings->readSetting("Option1", ""), "False");
    EXPECT_EQ(settings->readSetting("Option2", ""), "True");
    EXPECT_EQ(settings->readSetting("Option4", ""), "False");
}

TEST_F(MainWindowTest, UnreadableStoredOptionIsReportedAndStartUpGoesOn)
{
    // Option1 False clears topToBottom first; the unreadable Option2 then fails at step 134, so no
    // direction ends up checked.
    store("Option2", "sideways");
    store("Option1", "False");
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    // The fixture's reporter records the statement number of each failure; only 134 appears.
    ASSERT_EQ(reporter.statements(), std::vector<int>{134});
    EXPECT_EQ(reporter.reports[0].description, "Type mismatch");
    EXPECT_EQ(reporter.reports[0].location, "Ferrulin2021/08/31.Form1.Form_Load");
    EXPECT_FALSE(f.topToBottomOption->isChecked());
    EXPECT_FALSE(f.leftToRightOption->isChecked()); // neither: a one-sheet run then goes left to right
}

TEST_F(MainWindowTest, SkinAndPointerFilesNextToTheProgramAreUsed)
{
    MainWindow &plain = form();
    ASSERT_TRUE(plain.startUp());
    // Without a skin, the frames and options keep the white fill from buildControls.
    EXPECT_EQ(plain.optionsFrame->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(plain.leftToRightOption->palette().color(plain.leftToRightOption->backgroundRole()), QColor(Qt::white));

    QFile skin(program.filePath("x/o.cjs"));
    QDir().mkpath(program.filePath("x"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: #123456; }");
    skin.close();
    copyAsset("HAND-M.CUR", program.filePath("HAND-M.CUR"));
    // Rebuilds the window so that startUp finds the skin and cursor files.
    m_form.reset();
    MainWindow &skinned = form();
    ASSERT_TRUE(skinned.startUp());
    EXPECT_TRUE(reporter.reports.empty());
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    // The window, the frames and the options take the button-face colour, and the skin's style
    // sheet is applied as written.
    EXPECT_EQ(skinned.optionsFrame->palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(skinned.sheetPerFileOption->palette().color(skinned.sheetPerFileOption->backgroundRole()), buttonFace);
    EXPECT_EQ(skinned.palette().color(QPalette::Window), buttonFace);
    EXPECT_TRUE(skinned.styleSheet().contains("#123456"));
    ASSERT_TRUE(skinned.hasCustomPointer());
    // The hot spot comes from the copied cursor file.
    EXPECT_EQ(skinned.customPointer()->hotSpot(), QPoint(10, 0));
}

void hover(QWidget *widget)
{
    // A move at (3, 3) with no button held is sent straight to the widget, so it passes through
    // the window's filter where one is installed.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(MainWindowTest, HoverPointersNeverReplaceTheHourglass)
{
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    // 99 is recorded for a button even though no cursor file was loaded.
    hover(f.addFilesButton);
    EXPECT_EQ(f.mousePointer(), 99);
    hover(f.optionsFrame);
    EXPECT_EQ(f.mousePointer(), 0);
    hover(f.moveUpButton);
    EXPECT_EQ(f.mousePointer(), 99);
    // The list's moved signal sets the default pointer.
    hover(f.fileList->viewport());
    EXPECT_EQ(f.mousePointer(), 0);
    // With the hourglass code set, no hover changes the pointer, not even on the window itself.
    f.setMousePointer(11);
    for (QWidget *w : {static_cast<QWidget *>(f.samplesButton), static_cast<QWidget *>(f.sheetPerFileOption),
                       f.fileList->viewport(), static_cast<QWidget *>(&f)}) {
        hover(w);
        EXPECT_EQ(f.mousePointer(), 11) << w->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, NoSpreadsheetApplicationEndsTheStartUp)
{
    // Every CreateObject call fails, so the start-up check shows one error dialog and startUp
    // returns false.
    faulty.log.failAlways("CreateObject");
    EXPECT_FALSE(form().startUp());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Error 842001."));
}

TEST_F(MainWindowTest, DeleteKeyRemovesTheSelectedEntryOnlyWhenIdle)
{
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    for (const char *t : {"/a.htm", "/b.htm", "/c.htm"})
        f.fileList->addEntry(t);
    // Entries are numbered from 1, so b.htm is selected.
    f.fileList->select(2);
    f.setMousePointer(11);
    // The busy hourglass blocks the removal.
    QTest::keyClick(f.fileList, Qt::Key_Delete);
    EXPECT_EQ(f.fileList->entryCount(), 3);
    f.setMousePointer(0);
    QTest::keyClick(f.fileList, Qt::Key_Delete);
    ASSERT_EQ(f.fileList->entryCount(), 2);
    // b.htm is removed, so c.htm moves up to entry 2.
    EXPECT_EQ(f.fileList->entryText(2), "/c.htm");
}

TEST_F(MainWindowTest, StartButtonImportsTheListAndClosingAbandonsARun)
{
    QFile file(program.filePath("a.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>hello</p>");
    file.close();
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.fileList->addEntry(program.filePath("a.htm"));
    f.startButton->click();
    ASSERT_EQ(presenter->shown.size(), 1u);
    // The first paragraph lands in the top-left cell of the new workbook's first sheet.
    EXPECT_EQ(presenter->shown[0]->workbooks().back()->sheet(0)->cell(0, 0).text, "hello");
    EXPECT_EQ(dialogs.texts().back(), "Done.");
    EXPECT_EQ(f.mousePointer(), 0);
    // After the run the bar is back at its rest text.
    EXPECT_EQ(f.progressText(), "Progress Bar");

    dialogs.shown.clear();
    // The window closes at the first yield of the second run; closeEvent sets the flag, and the
    // next yield check throws Abandoned.
    loop.onYield = [&] { f.close(); };
    f.show();
    f.startButton->click();
    // The abandoned run adds no workbook and shows no message.
    EXPECT_EQ(presenter->shown.size(), 1u); // the second run never finished
    EXPECT_TRUE(dialogs.shown.empty());
}

// While a run goes, Start is disabled and a second press starts nothing; Esc stops the run
// after the file it is on, and the workbook keeps what was imported.
TEST_F(MainWindowTest, StartIsDisabledDuringARunAndEscStopsItAfterTheCurrentFile)
{
    for (const char *name : {"a.htm", "b.htm", "c.htm"}) {
        QFile file(program.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file holds its own name, so the cell text shows which file was imported.
        file.write(QByteArray("<p>") + name + "</p>");
    }
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.show();
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
        f.fileList->addEntry(program.filePath(name));
    int yields = 0;
    bool enabledDuringRun = true;
    // Only the first yield acts. A direct startImport returns at once because a run is going, and
    // Esc asks the run to stop after the current file.
    loop.onYield = [&] {
        if (++yields != 1)
            return;
        // Inside the run, at the first file: a second press, then Esc.
        enabledDuringRun = f.startButton->isEnabled();
        f.startImport();
        QTest::keyClick(&f, Qt::Key_Escape);
    };
    f.startButton->click();
    EXPECT_FALSE(enabledDuringRun);
    ASSERT_EQ(presenter->shown.size(), 1u); // one run only
    const auto book = presenter->shown[0]->workbooks().back();
    EXPECT_EQ(book->sheet(0)->cell(0, 0).text, "a.htm");
    // Only the first row of the sheet is used.
    EXPECT_EQ(book->sheet(0)->usedArea()->bottom, 0); // b and c were left
    EXPECT_EQ(dialogs.texts(),
              std::vector<QString>{"Stopped. 2 of 3 files were left out; the workbook holds the files imported before."});
    // The shared end step re-enables Start and clears the running flag.
    EXPECT_TRUE(f.startButton->isEnabled());
    EXPECT_FALSE(f.importRunning());
}

TEST_F(MainWindowTest, ClosingTheWindowDuringTheSampleCommandEndsIt)
{
    testing_fakes::writeFile(program.path(), "Samples/a.htm", "");
    MainWindow &f = form();
    ASSERT_TRUE(f.startUp());
    f.show();
    loop.onYield = [&] { f.close(); };
    // The command ends at the first yield: the list stays empty and nothing is shown or reported.
    f.samplesButton->click(); // decoding yields; the window closes at the first yield
    EXPECT_EQ(f.fileList->entryCount(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(reporter.reports.empty());
}

} // namespace
