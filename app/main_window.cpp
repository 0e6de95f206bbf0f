/*
 * Builds the fixed-size main window, places its controls at twip positions, hands each button,
 * option and list signal to a command from another module, and runs the start-up sequence through
 * a GuardedProcedure. The window's state is shared through a few fields. m_pointer holds the
 * pointer code, and the hourglass code means busy: it blocks list edits and keeps hover pointers
 * from replacing it. m_closed is set by closeEvent, and the next yield through WindowLoop turns it
 * into core::Abandoned, which ends the running command. m_importRunning and m_stopRequested keep
 * to one import at a time and carry Esc to the run. The constructor builds the controls and then
 * wires the list; startUp is called afterwards to apply the skin, the pointer and the stored
 * options, and to check for the spreadsheet application.
 */
#include "app/main_window.h"

#include "app/literal_progress_bar.h"

#include "platform/application_title.h"
#include "app/cursor_file.h"
#include "app/picture_button.h"
#include "app/window_import_host.h"
#include "filelist/add_files_command.h"
#include "filelist/list_commands.h"
#include "folders/add_folder.h"
#include "folders/sample_files.h"
#include "import/import_run.h"
#include "import/start_up_check.h"
#include "platform/file_system.h"
#include "core/guarded_procedure.h"
#include "core/mouse_pointer.h"

#include <QApplication>
#include <QRadioButton>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <cmath>

// The pictures are compiled into a static library, whose resources must be registered by hand,
// and from outside any namespace.
static void registerPictures()
{
    Q_INIT_RESOURCE(assets);
}

namespace app {

namespace {

// Locations given to GuardedProcedure; a failed step is reported with its statement number and
// this text, as the start-up test expects for kStartUpLocation.
inline const QString kStartUpLocation = QStringLiteral("Ferrulin2021/08/31.Form1.Form_Load");
inline const QString kLoadSamplesLocation = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton7_Click");

// Geometry is given in twips, 15 to a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Rounds to the nearest pixel, so 120 twips become 8, 6840 become 456 and 7065 become 471. An
    // integer count of twips never lands on a half pixel, so the rounding direction never matters
    // here.
    const auto px = [](int t) { return int(std::lround(t / 15.0)); };
    return QRect(px(left), px(top), px(width), px(height));
}

// Returns bold Arial at a fractional point size. Push buttons get 11.25 points; everything else
// inherits the window's 9 points.
QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Sets the colour a control fills its background with: option buttons, like all buttons, fill
// with the button role, everything else with the window role.
void setBackground(QWidget *widget, const QColor &color)
{
    // Both the widget's background role and Window are set, so the colour shows whichever role the
    // style fills with. Auto-fill makes the widget paint the colour itself instead of showing its
    // parent through.
    QPalette p = widget->palette();
    p.setColor(widget->backgroundRole(), color);
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setWhiteBackground(QWidget *widget) { setBackground(widget, Qt::white); }

} // namespace

// fileList is declared in the header before m_services and m_drag, so it is constructed first, and
// m_drag can safely take *fileList. The flags give no maximize button and ask the platform for a
// fixed-size frame.
MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      fileList(new filelist::ListView(this)), m_services(services), m_drag(*fileList)
{
    // Must come before buildControls, which loads icons from ":/tabulon/...".
    registerPictures();
    setObjectName(QStringLiteral("MainWindow"));
    buildControls();
    // Needs fileList to be fully built and the window's other controls to exist.
    wireList();
}

void MainWindow::buildControls()
{
    // Pixels: the twip layout below ends at 7920 twips across (528 px) and 6715 twips down (448
    // px), leaving an 8 px margin.
    setFixedSize(536, 456);
    setWhiteBackground(this);
    setFont(arialBold(9));
    setMouseTracking(true);

    fileList->setObjectName(QStringLiteral("fileList"));
    // 8, 8, 456 x 169 pixels.
    fileList->setGeometry(twips(120, 120, 6840, 2535));
    fileList->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                         "right and out of window to reveal full names."));

    const QIcon up(QStringLiteral(":/tabulon/move_up.png"));
    const QIcon down(QStringLiteral(":/tabulon/move_down.png"));
    moveUpButton = new PictureButton(up, QStringLiteral("Move Up"), this);
    moveUpButton->setGeometry(twips(7065, 120, 855, 1200));
    moveDownButton = new PictureButton(down, QStringLiteral("Move Down"), this);
    moveDownButton->setGeometry(twips(7065, 1440, 855, 1200));
    addFilesButton = new QPushButton(QStringLiteral("Add HTML File(s)"), this);
    addFilesButton->setGeometry(twips(120, 2740, 3840, 405));
    addFolderButton = new QPushButton(QStringLiteral("Add All HTML Files In Folder"), this);
    addFolderButton->setGeometry(twips(4080, 2740, 3840, 405));
    clearListButton = new QPushButton(QStringLiteral("Clear List"), this);
    clearListButton->setGeometry(twips(120, 3250, 3840, 405));
    samplesButton = new QPushButton(QStringLiteral("Load Sample/Example Files"), this);
    samplesButton->setGeometry(twips(4080, 3250, 3840, 405));

    optionsFrame = new QGroupBox(QStringLiteral("Import Options"), this);
    optionsFrame->setGeometry(twips(120, 3690, 7800, 1995));
    oneSheetOption = new QRadioButton(QStringLiteral("Import all HTML files to one sheet"), optionsFrame);
    oneSheetOption->setGeometry(twips(360, 300, 4335, 255));
    directionFrame = new QGroupBox(QStringLiteral("In which direction would you like the data placed in the sheet?"), optionsFrame);
    directionFrame->setGeometry(twips(600, 600, 5535, 735));
    topToBottomOption = new QRadioButton(QStringLiteral("Top to bottom"), directionFrame);
    topToBottomOption->setGeometry(twips(360, 300, 1575, 255));
    leftToRightOption = new QRadioButton(QStringLiteral("Left to right"), directionFrame);
    leftToRightOption->setGeometry(twips(2160, 300, 1335, 255));
    sheetPerFileOption = new QRadioButton(QStringLiteral("Import each HTML file to a separate sheet"), optionsFrame);
    sheetPerFileOption->setGeometry(twips(360, 1560, 5775, 255));

    startButton = new QPushButton(QStringLiteral("Start Importing HTML Files"), this);
    startButton->setGeometry(twips(120, 5800, 7800, 405));
    progressBar = new LiteralProgressBar(this);
    progressBar->setGeometry(twips(120, 6310, 7800, 405));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);
    // While the value is 0, LiteralProgressBar shows nothing for this exact format; any other text
    // or a non-zero value is shown as it stands.
    progressBar->setFormat(QStringLiteral("Progress Bar"));

    // A skin's style sheet selects the controls by these names, and the test checks each name
    // against its member.
    const std::pair<QWidget *, const char *> names[] = {
        {addFilesButton, "addFilesButton"}, {startButton, "startButton"}, {moveUpButton, "moveUpButton"},
        {addFolderButton, "addFolderButton"}, {moveDownButton, "moveDownButton"}, {clearListButton, "clearListButton"},
        {samplesButton, "samplesButton"}, {optionsFrame, "optionsFrame"},           {directionFrame, "directionFrame"},
        {topToBottomOption, "topToBottomOption"},         {leftToRightOption, "leftToRightOption"},         {sheetPerFileOption, "sheetPerFileOption"},
        {oneSheetOption, "oneSheetOption"},         {progressBar, "progressBar"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    for (QPushButton *button : {addFilesButton, startButton, moveUpButton, addFolderButton, moveDownButton, clearListButton, samplesButton}) {
        button->setFont(arialBold(11.25));
        // Auto-default also makes Return and Enter press the focused button.
        button->setAutoDefault(true); // Enter presses the focused button, as Space does
    }
    // applySkin later repaints these same widgets with the button-face colour when a skin file
    // exists.
    for (QWidget *w : std::initializer_list<QWidget *>{optionsFrame, directionFrame, topToBottomOption, leftToRightOption, sheetPerFileOption, oneSheetOption})
        setWhiteBackground(w);
    // These match the defaults that startUp's restore steps read, so a first start checks nothing
    // new and raises no clicks or setting writes.
    oneSheetOption->setChecked(true);
    topToBottomOption->setChecked(true);

    // Each QButtonGroup is exclusive by default, so checking one option clears its partner.
    // setOptionSelected and eventFilter look the groups up to find a button's partner.
    m_placementGroup.addButton(oneSheetOption);
    m_placementGroup.addButton(sheetPerFileOption);
    m_directionGroup.addButton(topToBottomOption);
    m_directionGroup.addButton(leftToRightOption);
    // Tab enters each group at its selected option; the arrow keys move within the group.
    for (QButtonGroup *group : {&m_placementGroup, &m_directionGroup}) {
        // Only the checked button takes Tab focus; the other takes focus only by click. When
        // neither is checked, the group is skipped by Tab.
        const auto tabToChecked = [group] {
            for (QAbstractButton *button : group->buttons())
                button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        };
        // buttonToggled fires for both buttons on each change, and the lambda recomputes both
        // either way. The call right after sets the policy for the initial selection.
        connect(group, &QButtonGroup::buttonToggled, this, tabToChecked);
        tabToChecked();
    }

    // Tab order as designed: the list, the options, then the buttons.
    const QWidget *order[] = {fileList, sheetPerFileOption, oneSheetOption, leftToRightOption, topToBottomOption, moveUpButton, moveDownButton,
                              addFilesButton, addFolderButton, startButton, clearListButton, samplesButton};
    // Chains consecutive pairs, so the 12 widgets give 11 calls. The array holds const pointers,
    // so const_cast is needed for setTabOrder.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));

    // Hover pointers: every control reports its pointer moves here.
    for (QWidget *w : std::initializer_list<QWidget *>{this, optionsFrame, directionFrame, topToBottomOption, leftToRightOption, sheetPerFileOption, oneSheetOption,
                                                       addFilesButton, startButton, moveUpButton, addFolderButton,
                                                       moveDownButton, clearListButton, samplesButton}) {
        // Tracking makes pointer moves arrive with no button held, and the filter sends them to
        // eventFilter for the hover pointer.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    connect(addFilesButton, &QPushButton::clicked, this, &MainWindow::addFiles);
    connect(startButton, &QPushButton::clicked, this, &MainWindow::startImport);
    connect(addFolderButton, &QPushButton::clicked, this, &MainWindow::addFolder);
    // isBusy() is read at click time, so while the hourglass shows the list commands are told the
    // window is busy.
    connect(moveUpButton, &QPushButton::clicked, this,
            [this] { filelist::moveSelectedUp(*fileList, isBusy(), m_services.reporter); });
    connect(moveDownButton, &QPushButton::clicked, this,
            [this] { filelist::moveSelectedDown(*fileList, isBusy(), m_services.reporter); });
    connect(clearListButton, &QPushButton::clicked, this,
            [this] { filelist::clearList(*fileList, isBusy(), m_services.reporter); });
    connect(samplesButton, &QPushButton::clicked, this, &MainWindow::loadSamples);
    // clicked, unlike toggled, fires only on a click, a click() call, or through
    // setOptionSelected's direct call, so a bare setChecked in code never writes settings.
    connect(topToBottomOption, &QRadioButton::clicked, this, &MainWindow::directionChosen);
    connect(leftToRightOption, &QRadioButton::clicked, this, &MainWindow::directionChosen);
    connect(sheetPerFileOption, &QRadioButton::clicked, this, &MainWindow::placementChosen);
    connect(oneSheetOption, &QRadioButton::clicked, this, &MainWindow::placementChosen);
}

void MainWindow::wireList()
{
    // The drag picture is looked up on each press, so a file that appears or vanishes takes effect
    // on the next drag. A missing or unreadable file leaves the arrow.
    connect(fileList, &filelist::ListView::entryClicked, this, [this] {
        const QString dragIcon = m_services.programFolder + QStringLiteral("/drag.ico");
        QCursor cursor(Qt::ArrowCursor);
        try {
            if (m_services.fileSystem.pathInfo(dragIcon).exists())
                cursor = loadCursorFile(dragIcon, m_services.fileSystem);
        } catch (const std::exception &) {
            // Without its picture the list drags with the arrow.
        }
        // The pointer is set before the drag helper learns of the click.
        fileList->setListPointer(filelist::ListView::ListCustom, cursor);
        m_drag.itemClicked();
    });
    connect(fileList, &filelist::ListView::pressed, this, [this] { m_drag.buttonPressed(); });
    connect(fileList, &filelist::ListView::released, this, [this] {
        m_drag.buttonReleased();
        // The list's arrow pointer comes back after every release, whether or not a drag happened.
        fileList->setListPointer(filelist::ListView::ListArrow);
    });
    // Leaving a button for the list turns its custom pointer back to the default, unless the
    // hourglass shows. The drag helper gets the hit row and the global y.
    connect(fileList, &filelist::ListView::moved, this, [this](long hit, const QPoint &global) {
        if (!isBusy())
            setMousePointer(core::PointerDefault);
        m_drag.pointerMoved(hit, global.y());
    });
    connect(fileList, &filelist::ListView::filesDropped, this, &MainWindow::addPaths);
    // Both paths remove the selected entry. isBusy() is passed so that the hourglass blocks
    // removal, as the delete-key test checks.
    connect(fileList, &filelist::ListView::deleteKeyPressed, this,
            [this] { filelist::removeSelectedEntry(*fileList, isBusy()); });
    connect(fileList, &filelist::ListView::doubleClicked, this,
            [this] { filelist::removeSelectedEntry(*fileList, isBusy()); });
}

void MainWindow::addPaths(const QStringList &paths)
{
    try {
        // m_windowLoop makes each yield of the walk check whether the window has closed. Abandoned
        // is swallowed because the window has closed and nothing is left to tell.
        folders::dropPaths(paths, *fileList, {m_services.fileSystem, m_windowLoop, m_services.reporter});
    } catch (const core::Abandoned &) {
    }
}

// Each step carries a statement number. In the tests, a failing step is reported with that number
// and the steps after it still run.
bool MainWindow::startUp()
{
    core::GuardedProcedure g(m_services.reporter, kStartUpLocation);
    const QString cursorFile = m_services.programFolder + QStringLiteral("/HAND-M.CUR");
    // The skin comes first, so a failure to read it is reported under statement 100.
    g.step(100, [&] { applySkin(); });
    if (g.test(104, [&] { return m_services.fileSystem.pathInfo(cursorFile).exists(); }, core::IfFailed::TakeThen))
        g.step(106, [&] { m_customPointer = loadCursorFile(cursorFile, m_services.fileSystem); });
    g.step(108, [&] {
        // Only while no snapshot is stored: the first start records the sample list, and the test
        // decodes it back to the sample file's path.
        if (m_services.settings.readSetting(QStringLiteral("Snapshot"), QString()).isEmpty())
            folders::saveSampleList(m_services.programFolder, m_services.settings, m_services.loop);
    });
    g.step(126, [&] {
        setWindowTitle(platform::kProductName);
        setWindowIcon(QIcon(QStringLiteral(":/tabulon/tabulon.png")));
        platform::setApplicationTitle(platform::kProductName);
    });
    g.step(128, [&] { fileList->addColumn(QStringLiteral("HTML File(s)")); });
    // 6500 twips is 433.33 pixels, which rounds to 433, as the test expects.
    g.step(130, [&] { fileList->setColumnWidth(0, int(std::lround(6500 / 15.0))); });
    // Each restored option that becomes selected unchecks its partner and raises its click
    // handling. Reading in this order means that when both options of a group are stored as
    // selected, the later one (leftToRight, sheetPerFile) wins and rewrites both settings. A value
    // toBoolean rejects fails only its own step.
    const auto restore = [&](int statement, QRadioButton *button, const char *key, const char *defaultValue) {
        g.step(statement, [&] {
            setOptionSelected(button, platform::toBoolean(m_services.settings.readSetting(
                                          QLatin1String(key), QLatin1String(defaultValue))));
        });
    };
    restore(132, topToBottomOption, "Option1", "1");
    restore(134, leftToRightOption, "Option2", "0");
    restore(136, oneSheetOption, "Option4", "1");
    restore(138, sheetPerFileOption, "Option3", "0");
    // Restoring sheetPerFile runs placementChosen, which disables the direction controls; these
    // steps re-enable them, so after start-up they are enabled whatever placement was restored.
    g.step(140, [&] { directionFrame->setEnabled(true); });
    g.step(142, [&] { topToBottomOption->setEnabled(true); });
    g.step(144, [&] { leftToRightOption->setEnabled(true); });
    // Starts true, so the result is false only when the check returns something other than
    // CanGoOn.
    bool goOn = true;
    g.step(146, [&] { goOn = import::checkSpreadsheetAvailable(m_services.server, m_services.dialogs) == import::StartUp::CanGoOn; });
    return goOn;
}

void MainWindow::applySkin()
{
    // No skin file, or a folder with that name, leaves the white look and no style sheet.
    const QString skinFile = m_services.programFolder + QStringLiteral("/x/o.cjs");
    const platform::PathInfo skinInfo = m_services.fileSystem.pathInfo(skinFile);
    if (!skinInfo.exists() || skinInfo.isFolder())
        return;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    // The backgrounds switch to the application's button-face colour before the file is read.
    setBackground(this, buttonFace);
    for (QWidget *w : std::initializer_list<QWidget *>{optionsFrame, directionFrame, topToBottomOption, leftToRightOption, sheetPerFileOption, oneSheetOption})
        setBackground(w, buttonFace);
    QByteArray skin;
    try {
        skin = platform::readWholeFile(skinFile, m_services.fileSystem);
    } catch (const platform::Failure &failure) {
        // Rethrown with the path, so the GuardedProcedure step reports which file failed.
        throw platform::RuntimeFailure(QStringLiteral("The skin %1 cannot be read: %2").arg(skinFile, failure.text()));
    }
    setStyleSheet(QString::fromUtf8(skin));
}

void MainWindow::setOptionSelected(QRadioButton *button, bool selected)
{
    if (selected) {
        // Returning early here keeps an already-selected option from re-saving settings or
        // reapplying the enable rule.
        if (button->isChecked())
            return; // already selected: nothing changes, so nothing is raised
        button->setChecked(true);
        // Only the two direction options go to directionChosen; every other button goes to
        // placementChosen.
        if (button == topToBottomOption || button == leftToRightOption)
            directionChosen();
        else
            placementChosen();
        return;
    }
    // An exclusive group never lets its checked button go; clearing one is done outside it.
    QButtonGroup *group = button->group();
    // Exclusivity is lifted only around the uncheck. Nothing is raised, so the stored settings
    // stay as they were.
    if (group)
        group->setExclusive(false);
    button->setChecked(false);
    if (group)
        group->setExclusive(true);
}

void MainWindow::saveSettingQuietly(const QString &key, bool value)
{
    try {
        // booleanWord writes "True" or "False", as the tests read back.
        m_services.settings.writeSetting(key, platform::booleanWord(value));
    } catch (const std::exception &e) {
        // The option stays as chosen for this session; only its memory for the next start is lost.
        qWarning("%s", e.what());
    }
}

void MainWindow::directionChosen()
{
    // Both keys are rewritten on any direction click, so the stored pair always mirrors the two
    // buttons.
    saveSettingQuietly(QStringLiteral("Option1"), topToBottomOption->isChecked());
    saveSettingQuietly(QStringLiteral("Option2"), leftToRightOption->isChecked());
}

void MainWindow::placementChosen()
{
    saveSettingQuietly(QStringLiteral("Option3"), sheetPerFileOption->isChecked());
    saveSettingQuietly(QStringLiteral("Option4"), oneSheetOption->isChecked());
    // The rule runs after the keys are saved, whichever placement was clicked.
    applyOptionEnableRule();
}

void MainWindow::applyOptionEnableRule()
{
    const bool oneSheet = oneSheetOption->isChecked();
    // Only the enabled state changes, so the chosen direction is kept for when the one-sheet
    // option comes back.
    topToBottomOption->setEnabled(oneSheet);
    leftToRightOption->setEnabled(oneSheet);
    directionFrame->setEnabled(oneSheet);
}

void MainWindow::setMousePointer(int pointer)
{
    // The code is recorded even when no custom cursor was loaded; the hover test sees 99 while the
    // window shows the default pointer.
    m_pointer = pointer;
    if (pointer == core::PointerHourglass)
        setCursor(Qt::WaitCursor);
    else if (pointer == core::PointerCustom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

// The hourglass code is the only busy signal that the list commands and the hover handling read.
bool MainWindow::isBusy() const { return m_pointer == core::PointerHourglass; }

void MainWindow::setProgressValue(double value)
{
    m_progressValue = value;
    // The raw value is kept, while the bar gets it clamped and rounded: 150.4 shows 100, 49.5
    // shows 50 and -3 shows 0.
    progressBar->setValue(int(std::lround(std::clamp(value, 0.0, 100.0))));
}

// The text becomes the bar's format, which LiteralProgressBar shows without substituting anything.
void MainWindow::setProgressText(const QString &text) { progressBar->setFormat(text); }

void MainWindow::yieldToEvents()
{
    // Every command that yields through m_windowLoop ends here with Abandoned once closeEvent has
    // run.
    m_services.loop.yieldToEvents();
    if (m_closed)
        throw core::Abandoned();
}

void MainWindow::startImport()
{
    if (m_importRunning)
        return; // one run at a time: a second press while it goes does nothing
    // The host is built before the flags change, and it is destroyed when this method returns on
    // either path.
    WindowImportHost host(*this, m_services.expectOpens);
    m_importRunning = true;
    m_stopRequested = false;
    m_runNotes.clear();
    startButton->setEnabled(false);
    progressBar->setToolTip(QStringLiteral("Esc stops the import after the file it is on"));
    // Shared by both exits, so Start is enabled again and the Esc tooltip is removed even when the
    // run was abandoned.
    const auto ended = [&] {
        m_importRunning = false;
        m_stopRequested = false;
        startButton->setEnabled(true);
        progressBar->setToolTip(QString());
    };
    try {
        import::runImport({host, m_services.dialogs, m_services.reporter, m_services.server});
    } catch (const core::Abandoned &) {
        // The window closed during the run: the run ends here and its unfinished target goes.
        ended();
        return;
    }
    // On a normal end the run's notes are shown once, with a warning icon if any opening lost
    // content. The callback is skipped on the abandoned path.
    ended();
    if (!m_runNotes.isEmpty())
        m_services.dialogs.messageBox(m_runNotes.message(), platform::MessageButtons::Ok,
                                      m_runNotes.anyLoss() ? platform::MessageIcon::Warning : platform::MessageIcon::None);
    if (m_services.importEnded)
        m_services.importEnded();
}

void MainWindow::requestStop()
{
    // Repeated Esc presses, or Esc with no run going, change nothing.
    if (!m_importRunning || m_stopRequested)
        return;
    m_stopRequested = true;
    setProgressText(QStringLiteral("Stopping after this file…"));
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Outside a run, Esc goes to QWidget's default handling.
    if (event->key() == Qt::Key_Escape && m_importRunning) {
        requestStop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::addFiles()
{
    filelist::addFiles(*fileList, m_services.dialogs, m_services.reporter);
}

void MainWindow::addFolder()
{
    try {
        // The last argument lets the folder walk show and clear the hourglass through
        // setMousePointer.
        folders::addFolder({*fileList, m_services.dialogs, m_services.settings,
                                    {m_services.fileSystem, m_windowLoop, m_services.reporter},
                                    [this](int pointer) { setMousePointer(pointer); }});
    } catch (const core::Abandoned &) {
        // The window closed during the walk: the command ends here.
    }
}

void MainWindow::loadSamples()
{
    core::GuardedProcedure g(m_services.reporter, kLoadSamplesLocation);
    // Abandoned is caught outside the step; the test expects no report when the window closes
    // during decoding.
    try {
        g.step(100, [&] {
            folders::loadSampleFiles({*fileList, m_services.settings, m_windowLoop, m_services.dialogs,
                                      m_services.fileSystem, m_services.programFolder, m_services.openFolder});
        });
    } catch (const core::Abandoned &) {
        // The window closed while the list was decoded: the command ends here.
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && !isBusy()) {
        // A move that a child passed up to its parent was already handled by the child.
        auto *widget = static_cast<QWidget *>(watched);
        // When another child lies under the point, the pointer is left for that child's own move
        // to decide; only a move over the widget itself sets it.
        const QWidget *under = widget->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!under || under == widget) {
            const bool overButton = qobject_cast<QPushButton *>(watched) != nullptr;
            // Push buttons, including both picture buttons, get the custom code; the frames, the
            // options and the window get the default.
            setMousePointer(overButton ? core::PointerCustom : core::PointerDefault);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // Each group holds two options: an arrow key selects the other one, as a desktop's option
        // group does, though only the selected option takes the focus from Tab.
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *option = qobject_cast<QRadioButton *>(watched);
        // Nothing is done unless the key is an arrow key on an option button.
        if (option && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
            for (QButtonGroup *group : {&m_placementGroup, &m_directionGroup}) {
                if (!group->buttons().contains(option))
                    continue;
                for (QAbstractButton *other : group->buttons()) {
                    // An arrow press clicks the first enabled partner, which saves settings and
                    // applies the rules, then moves focus to it and consumes the key. A disabled
                    // partner, such as a direction while sheetPerFile is chosen, lets the key fall
                    // through.
                    if (other != option && other->isEnabled()) {
                        other->click();
                        other->setFocus(Qt::OtherFocusReason);
                        return true;
                    }
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted at once; a running command sees the flag at its next yield and ends
    // there.
    m_closed = true;
    event->accept();
}

} // namespace app
