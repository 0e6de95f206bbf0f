#pragma once
// The window that shows the workbook of an instance made visible: sheet tabs, a grid, and saving
// as .xlsx. The window belongs to its instance: while it is open the instance counts as running,
// and closing it ends the instance. It owns itself and is deleted when closed.

#include "spreadsheet/automation/instance.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>
#include <memory>

class QLabel;
class QAction;
class QLineEdit;
class QTabBar;
class QTableView;

namespace spreadsheet {

class ClipboardCopy;
class FindBar;
class SheetTableModel;
class SheetView;
struct FindRequest;

class WorkbookWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit WorkbookWindow(std::shared_ptr<Instance> instance, QWidget *parent = nullptr);
    ~WorkbookWindow() override;

    std::shared_ptr<WorkbookModel> workbook() const;
    int shownSheet() const;
    void showSheet(int index);
    QTableView *grid() const;
    SheetView *sheetView() const { return m_grid; }
    FindBar *findBar() const { return m_findBar; }
    QTabBar *tabs() const { return m_tabs; }
    bool isSaved() const { return m_saved; }

    // Help > About: the program's name and the version of this build.
    void showAbout();
    // Saves to `path`; false (after telling the user why) when it could not be saved.
    bool saveTo(const QString &path);
    bool saveAs();
    bool save();
    void openInSpreadsheetApplication();
    // Edit: the selection to the clipboard; finding a text (the next match is selected).
    void copySelection();
    bool find(const FindRequest &request);
    // Data > Combine into One Table: the sheets made one table (see table_combine.h) in a new
    // workbook window, which is returned (null when the user cancelled).
    WorkbookWindow *combineIntoOneTable();
    // Asks the name of the column that names each row's source; empty for none, nothing to cancel.
    std::function<std::optional<QString>()> askSourceColumn;
    // Ctrl+Page Down / Up: the next or previous sheet tab.
    void showNeighbourSheet(int step);
    // What the content bar and the status bar show now.
    QString contentBarText() const;
    // The zoom the status bar shows ("100 %").
    QString zoomText() const;
    QString statusText() const;

    // The questions the window asks, replaceable in tests.
    std::function<QString()> askSavePath;
    std::function<QMessageBox::StandardButton()> askSaveChanges;
    std::function<void(const QString &title, const QString &text)> tell;   // a warning
    std::function<void(const QString &title, const QString &text)> inform; // a plain message
    std::function<bool(const QUrl &url)> openUrl;
    std::function<std::optional<bool>(const QString &mimeType)> hasApplicationFor;
    // Where Save As starts: the folder last saved to (the home folder at first), and the
    // workbook's name or the name it was saved under.
    QString suggestedSavePath() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void fitColumns(const SheetModel &sheet);
    void followLink(const QModelIndex &index);
    void buildBars();
    void updateCurrentCell();
    // Goes to the cell or range typed in the reference box; false, with a word in the status
    // bar, when it names none.
    bool goToReference(const QString &text);
    void updateStatus();

    std::shared_ptr<Instance> m_instance;
    SheetView *m_grid;
    QTabBar *m_tabs;
    QLineEdit *m_reference = nullptr; // the content bar: the current cell's reference...
    QLineEdit *m_content = nullptr;   // ...and all it holds
    QLabel *m_used = nullptr;         // the status bar: the sheet's used size...
    QLabel *m_figures = nullptr;      // ...and the figures of the selected numbers
    QLabel *m_zoom = nullptr;         // the grid's zoom, "100 %"
    FindBar *m_findBar = nullptr;
    ClipboardCopy *m_copier = nullptr;
    std::unique_ptr<SheetTableModel> m_model;
    std::vector<int> m_tabSheets; // the sheet index behind each tab
    // Hides the sheet's hidden rows and columns in the grid, or shows them when asked to.
    void applyHiddenLines();
    bool m_showHidden = false;             // View > Show Hidden Rows and Columns
    QAction *m_showHiddenAction = nullptr;
    std::vector<std::int32_t> m_hiddenRows;    // lines the grid hides for the sheet shown
    std::vector<std::int32_t> m_hiddenColumns;
    QString m_savedPath;
    bool m_saved = false;
};

// Shows every instance made visible in a workbook window of its own.
class WindowPresenter final : public Presenter
{
public:
    void present(const std::shared_ptr<Instance> &instance) override;
    // Raises the window presented last, if it is still open: after the run's last message, the
    // result is what the user looks at.
    void bringForward();

private:
    QPointer<WorkbookWindow> m_last;
};

} // namespace spreadsheet
