/*
 * Builds and runs the main window. The constructor lays out the controls in twips and wires the
 * file list. Form_Load then applies an optional skin and pointer file, records the sample list on
 * a first start, restores the saved options and checks for the spreadsheet application. Option
 * clicks write their settings back, and the buttons hand the list to the filelist, folders and
 * import commands. Long commands yield through yieldToEvents, which throws platform::Abandoned
 * once closeEvent has set m_closed, so the commands that pass the window's loop catch it and end
 * quietly.
 */
#include "app/form1.h"

#include "app/literal_progress_bar.h"

#include "app/application_title.h"
#include "app/cursor_file.h"
#include "app/picture_button.h"
#include "app/window_import_host.h"
#include "filelist/add_files_command.h"
#include "filelist/list_commands.h"
#include "folders/add_folder.h"
#include "folders/sample_files.h"
#include "import/import_run.h"
#include "import/is_installed.h"
#include "platform/file_system.h"
#include "platform/guarded_procedure.h"
#include "platform/mouse_pointer.h"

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

// The location given to the GuardedProcedure in Form_Load; the tests find it as the location of
// each report raised there.
inline const QString kFormLoad = QStringLiteral("Ferrulin2021/08/31.Form1.Form_Load");
inline const QString kPushButton7 = QStringLiteral("Ferrulin2021/08/31.Form1.PushButton7_Click");

// Geometry is given in twips, 15 to a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Rounds to the nearest pixel, halves away from zero: 120 twips are 8 px, 2740 are 182.67 and
    // so 183, and 2535 are exactly 169.
    const auto px = [](int t) { return int(std::lround(t / 15.0)); };
    return QRect(px(left), px(top), px(width), px(height));
}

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
    QPalette p = widget->palette();
    p.setColor(widget->backgroundRole(), color);
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    // Without auto-fill a child widget paints nothing behind itself and shows its parent's colour,
    // so the palette change would not appear.
    widget->setAutoFillBackground(true);
}

void setWhiteBackground(QWidget *widget) { setBackground(widget, Qt::white); }

} // namespace

// Settings, the skin and the pointer file are not read here; that waits for Form_Load. The
// resources are registered before buildControls because its move icons are read from them.
Form1::Form1(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ListView1(new filelist::ListView(this)), m_services(services), m_drag(*ListView1)
{
    registerPictures();
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    wireList();
}

void Form1::buildControls()
{
    // The window does not resize: the layout's right edge is 7920 twips, 528 px, plus the 8 px
    // margin gives 536.
    setFixedSize(536, 456);
    setWhiteBackground(this);
    setFont(arialBold(9));
    // Tracking makes moves arrive with no button held, which the hover pointers in eventFilter
    // need.
    setMouseTracking(true);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(twips(120, 120, 6840, 2535));
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                         "right and out of window to reveal full names."));

    // Read from the resources that registerPictures added.
    const QIcon up(QStringLiteral(":/tabulon/move_up.png"));
    const QIcon down(QStringLiteral(":/tabulon/move_down.png"));
    PushButton3 = new PictureButton(up, QStringLiteral("Move Up"), this);
    PushButton3->setGeometry(twips(7065, 120, 855, 1200));
    PushButton5 = new PictureButton(down, QStringLiteral("Move Down"), this);
    PushButton5->setGeometry(twips(7065, 1440, 855, 1200));
    PushButton1 = new QPushButton(QStringLiteral("Add HTML File(s)"), this);
    PushButton1->setGeometry(twips(120, 2740, 3840, 405));
    PushButton4 = new QPushButton(QStringLiteral("Add All HTML Files In Folder"), this);
    PushButton4->setGeometry(twips(4080, 2740, 3840, 405));
    PushButton6 = new QPushButton(QStringLiteral("Clear List"), this);
    PushButton6->setGeometry(twips(120, 3250, 3840, 405));
    PushButton7 = new QPushButton(QStringLiteral("Load Sample/Example Files"), this);
    PushButton7->setGeometry(twips(4080, 3250, 3840, 405));

    Frame1 = new QGroupBox(QStringLiteral("Import Options"), this);
    Frame1->setGeometry(twips(120, 3690, 7800, 1995));
    // Option4 and Option3 sit in Frame1, and Option1 and Option2 sit in Frame2 inside it. Their
    // rectangles are relative to those frames, so Option1 lies at 24,20 within Frame2.
    Option4 = new QRadioButton(QStringLiteral("Import all HTML files to one sheet"), Frame1);
    Option4->setGeometry(twips(360, 300, 4335, 255));
    Frame2 = new QGroupBox(QStringLiteral("In which direction would you like the data placed in the sheet?"), Frame1);
    Frame2->setGeometry(twips(600, 600, 5535, 735));
    Option1 = new QRadioButton(QStringLiteral("Top to bottom"), Frame2);
    Option1->setGeometry(twips(360, 300, 1575, 255));
    Option2 = new QRadioButton(QStringLiteral("Left to right"), Frame2);
    Option2->setGeometry(twips(2160, 300, 1335, 255));
    Option3 = new QRadioButton(QStringLiteral("Import each HTML file to a separate sheet"), Frame1);
    Option3->setGeometry(twips(360, 1560, 5775, 255));

    PushButton2 = new QPushButton(QStringLiteral("Start Importing HTML Files"), this);
    PushButton2->setGeometry(twips(120, 5800, 7800, 405));
    ProgressBar1 = new LiteralProgressBar(this);
    ProgressBar1->setGeometry(twips(120, 6310, 7800, 405));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));

    // Object names let a skin style sheet select controls as #PushButton1, and let the tests check
    // each control by name.
    const std::pair<QWidget *, const char *> names[] = {
        {PushButton1, "PushButton1"}, {PushButton2, "PushButton2"}, {PushButton3, "PushButton3"},
        {PushButton4, "PushButton4"}, {PushButton5, "PushButton5"}, {PushButton6, "PushButton6"},
        {PushButton7, "PushButton7"}, {Frame1, "Frame1"},           {Frame2, "Frame2"},
        {Option1, "Option1"},         {Option2, "Option2"},         {Option3, "Option3"},
        {Option4, "Option4"},         {ProgressBar1, "ProgressBar1"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    for (QPushButton *button : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7}) {
        button->setFont(arialBold(11.25));
        button->setAutoDefault(true); // Enter presses the focused button, as Space does
    }
    // Frames and options get the window's white as their own painted background.
    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, Frame2, Option1, Option2, Option3, Option4})
        setWhiteBackground(w);
    // The designed selection equals the defaults Form_Load restores. On a first start
    // setOptionSelected finds each option already selected and writes no setting.
    Option4->setChecked(true);
    Option1->setChecked(true);

    // The exclusive QButtonGroup objects decide which options exclude each other: placement is
    // Option4 or Option3, direction is Option1 or Option2.
    m_placementGroup.addButton(Option4);
    m_placementGroup.addButton(Option3);
    m_directionGroup.addButton(Option1);
    m_directionGroup.addButton(Option2);
    // Tab enters each group at its selected option; the arrow keys move within the group.
    for (QButtonGroup *group : {&m_placementGroup, &m_directionGroup}) {
        // ClickFocus still lets a mouse click focus the unchecked option while Tab passes it by.
        const auto tabToChecked = [group] {
            for (QAbstractButton *button : group->buttons())
                button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        };
        // A switch toggles both buttons and each toggle reruns the lambda, so the policies follow
        // the latest check. The direct call covers the checks made above, before the connection
        // existed.
        connect(group, &QButtonGroup::buttonToggled, this, tabToChecked);
        tabToChecked();
    }

    // Tab order as designed: the list, the options, then the buttons.
    const QWidget *order[] = {ListView1, Option3, Option4, Option2, Option1, PushButton3, PushButton5,
                              PushButton1, PushButton4, PushButton2, PushButton6, PushButton7};
    // Each adjacent pair is chained, 11 calls for the 12 widgets. With Option3 and Option2
    // unchecked, Tab from the list reaches Option4, then Option1, then PushButton3.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));

    // Hover pointers: every control reports its pointer moves here.
    for (QWidget *w : std::initializer_list<QWidget *>{this, Frame1, Frame2, Option1, Option2, Option3, Option4,
                                                       PushButton1, PushButton2, PushButton3, PushButton4,
                                                       PushButton5, PushButton6, PushButton7}) {
        // The list is not in this set: its moves arrive through its moved signal instead.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    // The busy state is read when the button is clicked, not when it is wired.
    connect(PushButton3, &QPushButton::clicked, this,
            [this] { filelist::PushButton3_Click(*ListView1, isBusy(), m_services.reporter); });
    connect(PushButton5, &QPushButton::clicked, this,
            [this] { filelist::PushButton5_Click(*ListView1, isBusy(), m_services.reporter); });
    connect(PushButton6, &QPushButton::clicked, this,
            [this] { filelist::PushButton6_Click(*ListView1, isBusy(), m_services.reporter); });
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    // clicked fires for user clicks and click(), not for setChecked, so setOptionSelected calls
    // these handlers itself. Each pair shares a handler because a change to one option changes the
    // other too.
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option3_Click);
}

void Form1::wireList()
{
    connect(ListView1, &filelist::ListView::entryClicked, this, [this] {
        // The drag picture is looked up on every entry click, so a drag.ico placed next to the
        // program is used without a restart.
        const QString dragIcon = m_services.programFolder + QStringLiteral("/drag.ico");
        QCursor cursor(Qt::ArrowCursor);
        try {
            if (m_services.fileSystem.pathExists(dragIcon))
                cursor = loadCursorFile(dragIcon, m_services.fileSystem);
        } catch (const std::exception &) {
            // Without its picture the list drags with the arrow.
        }
        // The list gets its drag pointer before the drag tracker learns of the click.
        ListView1->setListPointer(filelist::ListView::ListCustom, cursor);
        m_drag.itemClicked();
    });
    connect(ListView1, &filelist::ListView::pressed, this, [this] { m_drag.buttonPressed(); });
    connect(ListView1, &filelist::ListView::released, this, [this] {
        m_drag.buttonReleased();
        // The list returns to the arrow once a press ends, whether or not a drag happened.
        ListView1->setListPointer(filelist::ListView::ListArrow);
    });
    connect(ListView1, &filelist::ListView::moved, this, [this](long hit, const QPoint &global) {
        // While busy the hourglass stays. The drag tracker still gets the hit entry and the
        // vertical screen position.
        if (!isBusy())
            setMousePointer(platform::PointerDefault);
        m_drag.pointerMoved(hit, global.y());
    });
    connect(ListView1, &filelist::ListView::filesDropped, this, &Form1::addPaths);
    connect(ListView1, &filelist::ListView::deleteKeyPressed, this,
            [this] { filelist::removeSelectedEntry(*ListView1, isBusy()); });
    connect(ListView1, &filelist::ListView::doubleClicked, this,
            [this] { filelist::removeSelectedEntry(*ListView1, isBusy()); });
}

void Form1::addPaths(const QStringList &paths)
{
    try {
        // Dropped paths go to the folder code with the window's loop. platform::Abandoned, raised
        // when the window closes meanwhile, ends the drop without a message.
        folders::ListView1_OLEDragDrop(paths, *ListView1, {m_services.fileSystem, m_windowLoop, m_services.reporter});
    } catch (const platform::Abandoned &) {
    }
}

bool Form1::Form_Load()
{
    // Each step runs under the guard with its statement number. A failure is reported with that
    // number and the location, and the next step still runs: a bad Option2 value is reported at
    // 134 and start-up goes on.
    platform::GuardedProcedure g(m_services.reporter, kFormLoad);
    const QString cursorFile = m_services.programFolder + QStringLiteral("/HAND-M.CUR");
    // ApplySkin runs first, so its colours and style sheet are in place before anything else is
    // set up.
    g.step(100, [&] { ApplySkin(); });
    // Without HAND-M.CUR, m_customPointer stays empty and the pointer over buttons falls back to
    // the default.
    if (g.test(104, [&] { return m_services.fileSystem.pathExists(cursorFile); }, platform::IfFailed::TakeThen))
        g.step(106, [&] { m_customPointer = loadCursorFile(cursorFile, m_services.fileSystem); });
    g.step(108, [&] {
        // A stored Snapshot marks a start that already recorded the sample list; only when it is
        // empty is the list written.
        if (m_services.settings.GetSetting(QStringLiteral("Snapshot"), QString()).isEmpty())
            folders::SaveSampleList(m_services.programFolder, m_services.settings, m_services.loop);
    });
    g.step(126, [&] {
        setWindowTitle(kProductName);
        setWindowIcon(QIcon(QStringLiteral(":/tabulon/tabulon.png")));
        SetApplicationTitle();
    });
    g.step(128, [&] { ListView1->AddColumn(QStringLiteral("HTML File(s)")); });
    // 6500 twips are 433.33 pixels, so the column is 433 wide.
    g.step(130, [&] { ListView1->setColumnWidth(0, int(std::lround(6500 / 15.0))); });
    // Each option is its own step, so one unreadable value is reported under its number while the
    // others are still restored.
    const auto restore = [&](int statement, QRadioButton *button, const char *key, const char *defaultValue) {
        g.step(statement, [&] {
            setOptionSelected(button, platform::toBoolean(m_services.settings.GetSetting(
                                          QLatin1String(key), QLatin1String(defaultValue))));
        });
    };
    // Order settles conflicts. When Option1 and Option2 both read true, 132 selects Option1 and
    // then 134 selects Option2, whose handler writes Option1 False and Option2 True. The same
    // holds for Option4, then Option3.
    restore(132, Option1, "Option1", "1");
    restore(134, Option2, "Option2", "0");
    restore(136, Option4, "Option4", "1");
    restore(138, Option3, "Option3", "0");
    // These steps re-enable the direction frame and buttons even after Option3 was restored and
    // applyOptionEnableRule disabled them. The rule takes effect again on the next click of a
    // placement option.
    g.step(140, [&] { Frame2->setEnabled(true); });
    g.step(142, [&] { Option1->setEnabled(true); });
    g.step(144, [&] { Option2->setEnabled(true); });
    // goOn turns false only when step 146 completes and the check answers something other than
    // CanGoOn.
    bool goOn = true;
    g.step(146, [&] { goOn = import::CheckExcelInstalled(m_services.server, m_services.dialogs) == import::StartUp::CanGoOn; });
    return goOn;
}

// Without the skin file, the white backgrounds from buildControls stay. With it, the window,
// frames and options take the application's button colour, and the file's text becomes the
// window's style sheet, which reaches every child. A read failure is rethrown naming the file, for
// the calling step to report.
void Form1::ApplySkin()
{
    const QString skinFile = m_services.programFolder + QStringLiteral("/x/o.cjs");
    if (!m_services.fileSystem.fileExists(skinFile))
        return;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    setBackground(this, buttonFace);
    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, Frame2, Option1, Option2, Option3, Option4})
        setBackground(w, buttonFace);
    QByteArray skin;
    try {
        skin = platform::readWholeFile(skinFile, m_services.fileSystem);
    } catch (const platform::Failure &failure) {
        throw platform::RuntimeFailure(QStringLiteral("The skin %1 cannot be read: %2").arg(skinFile, failure.text()));
    }
    // The bytes are taken as UTF-8.
    setStyleSheet(QString::fromUtf8(skin));
}

// Brings an option to a stored state. Selecting checks the button and runs the handler a click
// would, which writes both settings of its pair and, for placement, applies the enable rule.
// Unselecting only clears the check and writes nothing.
void Form1::setOptionSelected(QRadioButton *button, bool selected)
{
    if (selected) {
        if (button->isChecked())
            return; // already selected: nothing changes, so nothing is raised
        button->setChecked(true);
        if (button == Option1 || button == Option2)
            Option1_Click();
        else
            Option3_Click();
        return;
    }
    // An exclusive group never lets its checked button go; clearing one is done outside it.
    QButtonGroup *group = button->group();
    // Exclusivity is restored right after, which can leave no checked option: Option1 False with
    // an unreadable Option2 leaves neither direction checked.
    if (group)
        group->setExclusive(false);
    button->setChecked(false);
    if (group)
        group->setExclusive(true);
}

// platform::booleanWord gives the words the tests read back, True or False. A failure is only
// logged.
void Form1::saveSettingQuietly(const QString &key, bool value)
{
    try {
        m_services.settings.SaveSetting(key, platform::booleanWord(value));
    } catch (const std::exception &e) {
        // The option stays as chosen for this session; only its memory for the next start is lost.
        qWarning("%s", e.what());
    }
}

// Shared by both direction options: a click changes both checks, so both are written.
void Form1::Option1_Click()
{
    saveSettingQuietly(QStringLiteral("Option1"), Option1->isChecked());
    saveSettingQuietly(QStringLiteral("Option2"), Option2->isChecked());
}

void Form1::Option3_Click()
{
    saveSettingQuietly(QStringLiteral("Option3"), Option3->isChecked());
    saveSettingQuietly(QStringLiteral("Option4"), Option4->isChecked());
    // The enable rule runs after the save, so Frame2 follows Option4 after any placement click.
    applyOptionEnableRule();
}

// Direction applies only to a one-sheet import, so it is enabled only while Option4 is checked.
// The direction checks themselves are left as they are.
void Form1::applyOptionEnableRule()
{
    const bool oneSheet = Option4->isChecked();
    Option1->setEnabled(oneSheet);
    Option2->setEnabled(oneSheet);
    Frame2->setEnabled(oneSheet);
}

void Form1::setMousePointer(int pointer)
{
    // The number is kept even when no picture matches it, so isBusy and the pointer the tests read
    // both follow the request.
    m_pointer = pointer;
    if (pointer == platform::PointerHourglass)
        setCursor(Qt::WaitCursor);
    else if (pointer == platform::PointerCustom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

bool Form1::isBusy() const { return m_pointer == platform::PointerHourglass; }

// The raw value is kept, and the bar gets it clamped to 0..100 and rounded: 50.6 shows 51, -3
// shows 0, and 250 shows 100.
void Form1::setProgressValue(double value)
{
    m_progressValue = value;
    ProgressBar1->setValue(int(std::lround(std::clamp(value, 0.0, 100.0))));
}

// The text becomes the bar's format. ProgressBar1 is a LiteralProgressBar, which the tests show
// displays %p and %v as written.
void Form1::setProgressText(const QString &text) { ProgressBar1->setFormat(text); }

// Pending events run first, so a close request is handled inside this call. If it set m_closed,
// platform::Abandoned unwinds the running command to the catch in its handler.
void Form1::yieldToEvents()
{
    m_services.loop.yieldToEvents();
    if (m_closed)
        throw platform::Abandoned();
}

void Form1::PushButton2_Click()
{
    // The host ties the import to this window and the expected-opens service for the run's
    // duration.
    WindowImportHost host(*this, m_services.expectOpens);
    try {
        import::PushButton2_Click({host, m_services.dialogs, m_services.reporter, m_services.server});
    } catch (const platform::Abandoned &) {
        // The window closed during the run: the run ends here and its unfinished target goes.
        return;
    }
    // importEnded is optional and runs only after a run that returned normally, never after an
    // abandoned one.
    if (m_services.importEnded)
        m_services.importEnded();
}

void Form1::PushButton1_Click()
{
    filelist::PushButton1_Click(*ListView1, m_services.dialogs, m_services.reporter);
}

void Form1::PushButton4_Click()
{
    try {
        // The walk gets a callback that switches this window's pointer, so it can show the
        // hourglass while it runs.
        folders::PushButton4_Click({*ListView1, m_services.dialogs, m_services.settings,
                                    {m_services.fileSystem, m_windowLoop, m_services.reporter},
                                    [this](int pointer) { setMousePointer(pointer); }});
    } catch (const platform::Abandoned &) {
        // The window closed during the walk: the command ends here.
    }
}

void Form1::PushButton7_Click()
{
    platform::GuardedProcedure g(m_services.reporter, kPushButton7);
    // The catch lies outside the step. The tests show a close during loading leaves no report, so
    // Abandoned reaches here rather than being reported at statement 100.
    try {
        g.step(100, [&] {
            folders::LoadSampleFiles({*ListView1, m_services.settings, m_windowLoop, m_services.dialogs,
                                      m_services.fileSystem, m_services.programFolder, m_services.openFolder});
        });
    } catch (const platform::Abandoned &) {
        // The window closed while the list was decoded: the command ends here.
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Hover pointers apply only when idle, so a move never replaces the hourglass.
    if (event->type() == QEvent::MouseMove && !isBusy()) {
        // A move that a child passed up to its parent was already handled by the child.
        auto *widget = static_cast<QWidget *>(watched);
        // A move at 3,3 on Frame1 finds no child there, so Frame1 itself sets the default pointer.
        const QWidget *under = widget->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!under || under == widget) {
            // Push buttons show the custom pointer; every other control shows the default one.
            const bool overButton = qobject_cast<QPushButton *>(watched) != nullptr;
            setMousePointer(overButton ? platform::PointerCustom : platform::PointerDefault);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // Each group holds two options: an arrow key selects the other one, as a desktop's option
        // group does, though only the selected option takes the focus from Tab.
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *option = qobject_cast<QRadioButton *>(watched);
        if (option && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
            for (QButtonGroup *group : {&m_placementGroup, &m_directionGroup}) {
                if (!group->buttons().contains(option))
                    continue;
                for (QAbstractButton *other : group->buttons()) {
                    // A disabled partner is skipped and the key goes on to the base handler: with
                    // Option3 selected, arrows on Option1 do nothing here.
                    if (other != option && other->isEnabled()) {
                        other->click();
                        other->setFocus(Qt::OtherFocusReason);
                        // Returning true consumes the key, so the option does not also handle it.
                        return true;
                    }
                }
            }
        }
    }
    // Everything else, including all moves, goes on as normal.
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Only a flag is set. Commands in progress notice it at their next yieldToEvents and unwind.
    m_closed = true;
    event->accept();
}

} // namespace app
