#pragma once
// The main window: the file list, the buttons, the import options and the progress bar.
// It places the controls, runs the start-up sequence and hands every user action to the command
// that carries it out.

#include "app/services.h"
#include "app/run_notes.h"
#include "filelist/drag_reorder.h"
#include "filelist/list_view.h"

#include <QButtonGroup>
#include <QCursor>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <optional>

namespace app {

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(const Services &services, QWidget *parent = nullptr);

    // The start-up sequence. False when the program must end before the window is shown.
    bool startUp();
    // Files and folders given to the program (its command line, a later start) join the list as
    // a drop on it does.
    void addPaths(const QStringList &paths);

    // The window's pointer: 0 default, 11 hourglass (busy), 99 the custom picture.
    int mousePointer() const { return m_pointer; }
    void setMousePointer(int pointer);
    bool isBusy() const;
    bool hasCustomPointer() const { return m_customPointer.has_value(); }
    const std::optional<QCursor> &customPointer() const { return m_customPointer; }

    double progressValue() const { return m_progressValue; }
    QString progressText() const { return progressBar->format(); }
    void setProgressValue(double value);
    void setProgressText(const QString &text);

    // Lets the event loop run inside a long command; abandons the command when the window closed
    // meanwhile.
    void yieldToEvents();

    // Whether an import runs now (Start is disabled meanwhile), and whether the user asked it to
    // stop (Esc): it then stops after the file it is on.
    bool importRunning() const { return m_importRunning; }
    bool stopRequested() const { return m_stopRequested; }
    void requestStop();
    // What opening a file of the run had to say; told once when the run ends.
    void noteOpened(const QString &path, const QString &text, bool lostContent)
    {
        m_runNotes.add(path, text, lostContent);
    }

    // Sets an option button as code does: a button that becomes selected raises its click
    // handling; one that was selected already, or is cleared, raises nothing.
    void setOptionSelected(QRadioButton *button, bool selected);

    // Command handlers.
    void addFiles();
    void startImport();
    void addFolder();
    void loadSamples();
    void directionChosen();
    void placementChosen();

    filelist::ListView *fileList;
    QPushButton *addFilesButton;
    QPushButton *startButton;
    QPushButton *moveUpButton;
    QPushButton *addFolderButton;
    QPushButton *moveDownButton;
    QPushButton *clearListButton;
    QPushButton *samplesButton;
    QGroupBox *optionsFrame;
    QGroupBox *directionFrame;
    QRadioButton *topToBottomOption;
    QRadioButton *leftToRightOption;
    QRadioButton *sheetPerFileOption;
    QRadioButton *oneSheetOption;
    QProgressBar *progressBar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The event loop as commands of this window see it: a yield after the window closed
    // abandons the command.
    class WindowLoop final : public platform::EventLoop
    {
    public:
        explicit WindowLoop(MainWindow &form) : m_form(form) {}
        void yieldToEvents() override { m_form.yieldToEvents(); }

    private:
        MainWindow &m_form;
    };

    void buildControls();
    void wireList();
    void applyOptionEnableRule();
    void saveSettingQuietly(const QString &key, bool value);
    void applySkin();

    Services m_services;
    WindowLoop m_windowLoop{*this};
    filelist::DragReorder m_drag;
    QButtonGroup m_placementGroup;
    QButtonGroup m_directionGroup;
    int m_pointer = 0;
    std::optional<QCursor> m_customPointer;
    double m_progressValue = 0;
    bool m_closed = false;
    bool m_importRunning = false;
    bool m_stopRequested = false;
    RunNotes m_runNotes;
};

} // namespace app
