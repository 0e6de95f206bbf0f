/*
 * Builds and runs the window for one workbook instance: a sheet tab bar under a SheetView grid,
 * menus, and saving to .xlsx. Each tab maps through m_tabSheets to a sheet index. Switching tabs
 * calls showSheet, which rebuilds the table model, spans, column widths, hidden lines and tall
 * rows for that sheet. Dialogs and desktop calls go through replaceable function members set in
 * the constructor, so tests can answer them. A successful save records the path and marks the
 * window saved, which closeEvent checks before asking; closing marks the instance closed and quits
 * it, and WindowPresenter creates, sizes and centres a window for each presented instance.
 */
#include "spreadsheet/ui/workbook_window.h"

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/version.h"

#include "spreadsheet/ui/number_display.h"
#include "spreadsheet/ui/sheet_table_model.h"
#include "spreadsheet/ui/find_bar.h"
#include "spreadsheet/ui/sheet_view.h"
#include "spreadsheet/automation/workbook_saving.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace spreadsheet {

namespace {

// Default height in pixels of every row; showSheet makes taller only the rows whose text has
// several lines.
constexpr int kRowHeight = 20;

// Save As starts where the user last saved, for every window of the program.
QString &lastSaveFolder()
{
    // A function-local static, made on first use and shared by all windows in the process; it
    // stays empty until the first successful save, and until then suggestedSavePath falls back to
    // the home folder.
    static QString folder;
    return folder;
}

} // namespace

WorkbookWindow::WorkbookWindow(std::shared_ptr<Instance> instance, QWidget *parent)
    : QMainWindow(parent), m_instance(std::move(instance)), m_grid(new SheetView), m_tabs(new QTabBar)
{
    // The window deletes itself once closed, which is why WindowPresenter holds it only through a
    // QPointer that then turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WorkbookWindow"));
    buildBars();
    // The grid is a viewer: no action starts editing a cell.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Text stays on its own lines, as a spreadsheet shows it; only line breaks in a cell start a
    // new line.
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);

    // The defaults open real dialogs; every caller goes through these members, so each can be
    // replaced. An empty path from askSavePath means the user cancelled.
    askSavePath = [this] {
        return QFileDialog::getSaveFileName(this, tr("Save As"), suggestedSavePath(), tr("Excel Workbook (*.xlsx)"));
    };
    askSaveChanges = [this] {
        return QMessageBox::question(this, windowTitle(),
                                     tr("%1 has not been saved.\n\nDo you want to save it before closing?")
                                         .arg(workbook()->name()),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    tell = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    inform = [this](const QString &title, const QString &text) { QMessageBox::about(this, title, text); };
    openUrl = [](const QUrl &url) { return platform::openInDesktop(url); };
    // May return no value when the desktop cannot be asked; callers stop only on a definite false.
    hasApplicationFor = [](const QString &type) { return platform::desktopHasApplicationFor(type); };

    buildMenus();
    const auto book = workbook();
    setWindowTitle((book ? book->name() : QStringLiteral("(no workbook)")) + QStringLiteral(" - Tabulon"));
    if (book) {
        // Hidden sheets get no tab, so tab numbers and sheet indexes differ: with sheets 0, 1
        // (hidden) and 2, m_tabSheets is {0, 2} and tab 1 shows sheet 2.
        for (int i = 0; i < book->sheetCount(); ++i) {
            if (book->sheet(i)->isHidden())
                continue;
            m_tabSheets.push_back(i);
            // A tab reads "&" as the mark of a shortcut letter; a sheet name's "&" is shown as it is.
            m_tabs->addTab(QString(book->sheet(i)->name()).replace(u'&', QLatin1String("&&")));
        }
    }
    // Connected only after the tabs are added, so the current-tab change from the first addTab
    // does not build a sheet before the window is ready; the active sheet is shown explicitly
    // below. Out-of-range tabs, such as -1 when the bar empties, are ignored.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0 && size_t(tab) < m_tabSheets.size())
            showSheet(m_tabSheets[size_t(tab)]);
    });
    connect(m_grid, &SheetView::linkActivated, this, &WorkbookWindow::followLink);
    // Without a workbook the grid gets no model and the tab bar stays empty.
    if (book)
        showSheet(book->activeIndex());
    resize(900, 600);
}

WorkbookWindow::~WorkbookWindow() = default;

std::shared_ptr<WorkbookModel> WorkbookWindow::workbook() const
{
    // The instance's last workbook is the one shown; null when it has none, which callers check.
    return m_instance->workbooks().empty() ? nullptr : m_instance->workbooks().back();
}

int WorkbookWindow::shownSheet() const
{
    const int tab = m_tabs->currentIndex();
    // -1 when no tab is current or the tab has no sheet behind it.
    return tab >= 0 && size_t(tab) < m_tabSheets.size() ? m_tabSheets[size_t(tab)] : -1;
}

void WorkbookWindow::showSheet(int index)
{
    const auto book = workbook();
    // A missing workbook or an out-of-range index is ignored and leaves the grid as it was.
    if (!book || index < 0 || index >= book->sheetCount())
        return;
    const auto tab = std::find(m_tabSheets.begin(), m_tabSheets.end(), index);
    // Only a sheet with a tab that is not yet current takes this path, so the sheet is built once,
    // on the call that comes back. A hidden sheet has no tab and is built directly below.
    if (tab != m_tabSheets.end() && m_tabs->currentIndex() != int(tab - m_tabSheets.begin())) {
        m_tabs->setCurrentIndex(int(tab - m_tabSheets.begin())); // comes back here through the signal
        return;
    }
    const std::shared_ptr<const SheetModel> sheet = book->sheet(index);
    auto model = std::make_unique<SheetTableModel>(sheet);
    // The grid gets the new model before m_model takes it, so the previous model, released by the
    // move, is freed only after the grid has stopped using it.
    m_grid->setModel(model.get());
    m_model = std::move(model);
    // setModel gives the grid a new selection model, so these connections are made again for each
    // sheet.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateCurrentCell(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateStatus(); });
    // Spans from the last sheet would otherwise stay; merges that start outside the model's rows
    // or columns are skipped.
    m_grid->clearSpans();
    for (const CellRect &m : sheet->merges()) {
        if (m.top < m_model->rowCount() && m.left < m_model->columnCount())
            m_grid->setSpan(m.top, m.left, m.rowCount(), m.columnCount());
    }
    fitColumns(*sheet);
    // The view keeps the lines it hid across models: the last sheet's are shown again first.
    for (std::int32_t r : m_hiddenRows)
        m_grid->setRowHidden(r, false);
    for (std::int32_t c : m_hiddenColumns)
        m_grid->setColumnHidden(c, false);
    m_hiddenRows = sheet->hiddenRows().lines();
    m_hiddenColumns = sheet->hiddenColumns().lines();
    applyHiddenLines();
    // Rows holding text of several lines are made tall enough to show every line.
    const int lineHeight = m_grid->fontMetrics().lineSpacing();
    // Only stored rows can hold text. Example: a cell with two line breaks has 3 lines; with a
    // line spacing of 16 pixels its row becomes 3 × 16 + 6 = 54 pixels, and no row is made taller
    // than 409.
    for (std::int32_t r = 0; r < sheet->storedRowCount(); ++r) {
        int lines = 1;
        for (const Cell &cell : sheet->storedRow(r)) {
            if (cell.kind == CellKind::Text)
                lines = std::max<int>(lines, int(cell.text.count(u'\n')) + 1);
        }
        if (lines > 1)
            m_grid->setRowHeight(r, std::min(409, lines * lineHeight + 6));
    }
    // The sheet's remembered cell becomes current; the bars are then refreshed directly as well,
    // so they match the new sheet even when no signal fires.
    const auto [row, column] = sheet->selectedCell();
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->setFocus(); // after a sheet change too, the keys go to the grid
    updateCurrentCell();
    updateStatus();
}

void WorkbookWindow::fitColumns(const SheetModel &sheet)
{
    // Columns are made wide enough for what their first rows hold, within bounds, unless the
    // document gave them a width. Only the first rows are measured, so a huge sheet opens at once.
    constexpr std::int32_t kMeasuredRows = 2000;
    constexpr int kMinWidth = 64;
    constexpr int kMaxWidth = 360;
    const QFontMetrics metrics = m_grid->fontMetrics();
    QFont bold = m_grid->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    std::vector<int> widths;
    // Rows past the 2000th are not measured; a column first met in a longer row starts at the
    // minimum width.
    for (std::int32_t r = 0; r < std::min(sheet.storedRowCount(), kMeasuredRows); ++r) {
        const auto &row = sheet.storedRow(r);
        if (widths.size() < row.size())
            widths.resize(row.size(), kMinWidth);
        for (size_t c = 0; c < row.size(); ++c) {
            // Merged cells are left out, since their text spreads over several columns.
            if (row[c].kind == CellKind::Empty || sheet.mergeAt(r, std::int32_t(c)))
                continue;
            // Bold cells are measured in a bold font, which draws them wider.
            const QFontMetrics &m = formatOf(row[c].format).bold ? boldMetrics : metrics;
            int width = 0;
            for (const QString &line : displayText(row[c]).split(u'\n'))
                width = std::max(width, m.horizontalAdvance(line));
            // The width is the widest line plus 12 pixels, and it only grows, within 64 to 360.
            // Example: text 100 pixels wide gives 112; a later 40-pixel cell keeps 112; a
            // 500-pixel one gives 360. Because widths[c] never exceeds 360, the clamp's lower
            // bound stays at or below its upper bound.
            widths[c] = std::clamp(width + 12, widths[c], kMaxWidth);
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(int(c), widths[c]);
    // Widths the document gives are applied last, so they override the measured ones.
    for (const auto &[column, pixels] : sheet.columnWidths())
        m_grid->setColumnWidth(column, int(pixels));
}

void WorkbookWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *saveAction = file->addAction(tr("&Save"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    QAction *saveAsAction = file->addAction(tr("Save &As…"), this, [this] { saveAs(); });
    saveAsAction->setShortcut(QKeySequence(tr("Ctrl+Shift+S")));
    file->addAction(tr("&Open in Spreadsheet Application"), this, [this] { openInSpreadsheetApplication(); });
    file->addSeparator();
    QAction *closeAction = file->addAction(tr("&Close"), this, [this] { close(); });
    closeAction->setShortcut(QKeySequence::Close);
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(tr("&Copy"), QKeySequence::Copy, this, [this] { copySelection(); });
    edit->addAction(tr("Select &All"), QKeySequence::SelectAll, this, [this] { m_grid->selectAll(); });
    edit->addSeparator();
    edit->addAction(tr("&Find…"), QKeySequence::Find, this, [this] { m_findBar->open(); });
    edit->addAction(tr("Find &Next"), QKeySequence::FindNext, this, [this] { find(m_findBar->request(true)); });
    edit->addAction(tr("Find &Previous"), QKeySequence::FindPrevious, this, [this] { find(m_findBar->request(false)); });
    QMenu *view = menuBar()->addMenu(tr("&View"));
    // Steps of 10 percent from the current zoom; SheetView::setZoom decides which values it takes.
    view->addAction(tr("Zoom &In"), QKeySequence::ZoomIn, this, [this] { m_grid->setZoom(m_grid->zoom() + 10); });
    view->addAction(tr("Zoom &Out"), QKeySequence::ZoomOut, this, [this] { m_grid->setZoom(m_grid->zoom() - 10); });
    view->addAction(tr("&Normal Size"), QKeySequence(tr("Ctrl+0")), this, [this] { m_grid->setZoom(100); });
    // Checkable, so the slot receives the new checked state. The choice lives in m_showHidden and
    // lasts across sheet changes, because showSheet ends by calling applyHiddenLines.
    m_showHiddenAction = view->addAction(tr("Show &Hidden Rows and Columns"), this, [this](bool show) {
        m_showHidden = show;
        applyHiddenLines();
    });
    m_showHiddenAction->setCheckable(true);
    m_showHiddenAction->setToolTip(tr("Shows in this window what the workbook hides; the saved file keeps it hidden"));
    view->addSeparator();
    view->addAction(tr("Ne&xt Sheet"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, [this] { showNeighbourSheet(1); });
    view->addAction(tr("Pre&vious Sheet"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), this, [this] { showNeighbourSheet(-1); });
    QMenu *data = menuBar()->addMenu(tr("&Data"));
    data->addAction(tr("&Combine into One Table…"), this, [this] { combineIntoOneTable(); });
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About Tabulon"), this, [this] { showAbout(); });
}

void WorkbookWindow::showAbout() { inform(tr("About Tabulon"), tr("Tabulon %1").arg(platform::versionStamp())); }

bool WorkbookWindow::saveTo(const QString &path)
{
    const auto book = workbook();
    if (!book)
        return false;
    try {
        // saveWorkbook throws platform::Failure when the file cannot be written. The problems it
        // returns are things the format could not keep, and the save still counts as done.
        const QStringList problems = saveWorkbook(*book, path);
        // From now on Save writes here without asking, the title shows the file name, and Save As
        // in every window starts in this folder.
        m_savedPath = path;
        m_saved = true;
        lastSaveFolder() = QFileInfo(path).absolutePath();
        setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Tabulon"));
        if (!problems.isEmpty())
            tell(tr("Saved with changes"), tr("The workbook was saved to %1, but not everything could be kept:\n\n%2")
                                               .arg(path, problems.join(u'\n')));
        return true;
    } catch (const platform::Failure &failure) {
        tell(tr("Save failed"), tr("The workbook could not be saved to %1:\n%2").arg(path, failure.text()));
        return false;
    }
}

QString WorkbookWindow::suggestedSavePath() const
{
    // Example: with nothing saved yet and a workbook named Book1, the suggestion is Book1.xlsx in
    // the home folder; after a save, it is the saved file's name in the folder last saved to.
    const QString folder = lastSaveFolder().isEmpty() ? QDir::homePath() : lastSaveFolder();
    const QString name = m_savedPath.isEmpty() ? (workbook() ? workbook()->name() : QStringLiteral("Book")) + ".xlsx"
                                                : QFileInfo(m_savedPath).fileName();
    return QDir(folder).filePath(name);
}

bool WorkbookWindow::saveAs()
{
    QString path = askSavePath();
    // An empty path means the dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return false;
    // The extension is added unless it is already there, in any letter case: "Quarterly report"
    // becomes "Quarterly report.xlsx", while "a.XLSX" stays as it is.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return saveTo(path);
}

// Without a saved path, Save goes through the Save As dialog, so a first Save can be cancelled and
// return false.
bool WorkbookWindow::save() { return m_savedPath.isEmpty() ? saveAs() : saveTo(m_savedPath); }

void WorkbookWindow::openInSpreadsheetApplication()
{
    const auto book = workbook();
    if (!book)
        return;
    static const QString kXlsxType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    // Only a definite false stops here; when the desktop cannot tell, the attempt goes on and a
    // failing openUrl is reported instead.
    if (hasApplicationFor(kXlsxType) == false) {
        tell(tr("Open failed"), tr("This desktop has no application for .xlsx files. Install a spreadsheet application "
                                   "or use File > Save As… to keep the workbook."));
        return;
    }
    // Once saved, the saved file is what the other application opens, so that what is done
    // there is kept; before that, a copy in a temporary folder, removed when Tabulon ends.
    QString path = m_saved ? m_savedPath : QString();
    if (path.isEmpty()) {
        QString folder;
        try {
            // Each call made before a save writes a new copy in a new temporary folder.
            folder = platform::realFileSystem().makeTemporaryFolder(QStringLiteral("tabulon-"));
        } catch (const platform::Failure &failure) {
            tell(tr("Open failed"), tr("No temporary folder could be made: %1").arg(failure.text()));
            return;
        }
        const QString name = book->name() + QStringLiteral(".xlsx");
        path = folder + u'/' + name;
        // Registered before writing, so the folder is also removed at exit when the write fails.
        platform::removeAtExit(folder, {name});
        try {
            // Problems returned here are ignored and m_saved stays false: the copy is not the
            // user's saved workbook.
            saveWorkbook(*book, path);
        } catch (const platform::Failure &failure) {
            tell(tr("Open failed"), tr("The workbook could not be written to %1:\n%2").arg(path, failure.text()));
            return;
        }
    }
    if (!openUrl(QUrl::fromLocalFile(path)))
        tell(tr("Open failed"), tr("The desktop could not open %1.").arg(path));
}

void WorkbookWindow::followLink(const QModelIndex &index)
{
    // No sheet shown yet, so there is nothing to follow.
    if (!m_model)
        return;
    const QString link = m_model->hyperlinkAt(index);
    if (link.isEmpty())
        return;
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    // Links without a scheme, and file links, are opened directly. For other schemes the desktop
    // is first asked for a handler, and only a definite no stops the attempt.
    if (!scheme.isEmpty() && scheme != QLatin1String("file")
        && hasApplicationFor(QStringLiteral("x-scheme-handler/") + scheme) == false) {
        tell(tr("Link"), tr("This desktop has no application for %1 links: %2").arg(scheme, link));
        return;
    }
    if (!openUrl(url))
        tell(tr("Link"), tr("The link could not be opened: %1").arg(link));
}

void WorkbookWindow::applyHiddenLines()
{
    // Shown on request in this window only: the workbook, and so the saved file, keeps them hidden.
    for (std::int32_t r : m_hiddenRows)
        m_grid->setRowHidden(r, !m_showHidden);
    for (std::int32_t c : m_hiddenColumns)
        m_grid->setColumnHidden(c, !m_showHidden);
}

void WorkbookWindow::showEvent(QShowEvent *event)
{
    // The instance counts as having an open window from the first show on.
    m_instance->setWindowOpen(true);
    QMainWindow::showEvent(event);
    // The keys of the viewer work at once: the grid, not the cell-reference box, has the focus.
    m_grid->setFocus();
}

void WorkbookWindow::closeEvent(QCloseEvent *event)
{
    // Only an unsaved window with a workbook asks. Cancel keeps the window open, and so does Save
    // when the save fails or its dialog is cancelled.
    if (!m_saved && workbook()) {
        const auto answer = askSaveChanges();
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            event->ignore();
            return;
        }
    }
    // Closing ends the instance; the window itself is deleted afterwards because of
    // WA_DeleteOnClose.
    m_instance->setWindowOpen(false);
    m_instance->quit();
    event->accept();
}

void WindowPresenter::present(const std::shared_ptr<Instance> &instance)
{
    auto *window = new WorkbookWindow(instance);
    // Whole on the screen, in front of the window that made it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The window shrinks to at most 90 % of the screen's free area in each direction and is
        // centred in it: a 900 × 600 window on a 1000 × 600 area becomes 900 × 540.
        window->resize(window->size().boundedTo(room.size() * 9 / 10));
        window->move(room.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->raise();
    window->activateWindow();
    // A QPointer, so it turns null when this window is closed and deleted, and bringForward then
    // does nothing.
    m_last = window;
}

void WindowPresenter::bringForward()
{
    if (!m_last)
        return;
    m_last->raise();
    m_last->activateWindow();
}

} // namespace spreadsheet
