// The workbook window's tools for reading a result: the content bar over the grid, the status bar
// under it, copying, finding, and moving between sheets.
#include "spreadsheet/ui/workbook_window.h"

#include "spreadsheet/model/references.h"
#include "spreadsheet/model/table_combine.h"
#include "spreadsheet/ui/clipboard_copy.h"
#include "spreadsheet/ui/find_bar.h"
#include "spreadsheet/ui/number_display.h"
#include "spreadsheet/ui/selection_summary.h"
#include "spreadsheet/ui/sheet_table_model.h"
#include "spreadsheet/ui/sheet_view.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace spreadsheet {

namespace {

// A figure of the status bar: about ten significant digits, without trailing zeros.
QString figure(double value)
{
    // The magnitude is the power of ten of the leading digit, and the decimals are nine minus it,
    // kept within 0 to 9; zero takes magnitude 0 because log10(0) has no finite value. For
    // example, 1202.267 has magnitude 3, so it prints with 6 decimals as "1202.267000" and is
    // trimmed to "1202.267". 400.7556666… has magnitude 2 and gives "400.7556667".
    const int magnitude = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    QString text = QString::number(value, 'f', std::clamp(9 - magnitude, 0, 9));
    // Zeros are trimmed only after a decimal point, so the zeros of a whole number such as "1200"
    // are kept.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

QTableView *WorkbookWindow::grid() const { return m_grid; }

// Stacks the content bar, the grid, the find bar and the sheet tabs from top to bottom in the
// central widget, so m_grid and m_tabs must exist before this runs. The status bar gets the used
// area on its left, with the figures and the zoom as permanent widgets on its right.
void WorkbookWindow::buildBars()
{
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *contentBar = new QHBoxLayout;
    contentBar->setContentsMargins(2, 2, 2, 2);
    m_reference = new QLineEdit;
    m_reference->setObjectName(QStringLiteral("cellReference"));
    m_reference->setToolTip(tr("Type a cell or a range (B12, A1:C3, Sheet2!A1) and press Enter to go there"));
    // Enter in the reference box goes to whatever text has been typed into it.
    connect(m_reference, &QLineEdit::returnPressed, this, [this] { goToReference(m_reference->text()); });
    m_reference->setFixedWidth(90);
    m_reference->setAccessibleName(tr("Cell reference"));
    m_content = new QLineEdit;
    m_content->setReadOnly(true); // the result is read, not edited; its text can be selected and copied
    m_content->setAccessibleName(tr("Cell content"));
    contentBar->addWidget(m_reference);
    contentBar->addWidget(m_content);
    layout->addLayout(contentBar);
    layout->addWidget(m_grid);
    m_findBar = new FindBar;
    layout->addWidget(m_findBar);
    layout->addWidget(m_tabs);
    setCentralWidget(central);
    m_used = new QLabel;
    m_figures = new QLabel;
    statusBar()->addWidget(m_used);
    statusBar()->addPermanentWidget(m_figures);
    // The label starts at the grid's zoom when it is built and then follows each zoomChanged
    // signal.
    m_zoom = new QLabel(tr("%1 %").arg(m_grid->zoom()));
    m_zoom->setToolTip(tr("Zoom: Ctrl+plus, Ctrl+minus, Ctrl+wheel; Ctrl+0 for the size at opening"));
    statusBar()->addPermanentWidget(m_zoom);
    connect(m_grid, &SheetView::zoomChanged, this, [this](int percent) { m_zoom->setText(tr("%1 %").arg(percent)); });
    m_copier = new ClipboardCopy(this);
    // The count message lasts four seconds and replaces any "Copying…" message shown while the
    // copy ran.
    connect(m_copier, &ClipboardCopy::copied, this, [this](std::int64_t cells) {
        statusBar()->showMessage(tr("Copied %1 cells").arg(cells), 4000);
    });
    // Returns nullopt when the dialog is cancelled and the trimmed name otherwise. The name may be
    // empty, which the prompt offers as "none". combineIntoOneTable asks through this member.
    askSourceColumn = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("Combine into One Table"),
                                                   tr("A first column naming the file each row came from, headed:\n"
                                                      "(leave it empty for none)"),
                                                   QLineEdit::Normal, tr("Source"), &ok);
        return ok ? std::optional<QString>(name.trimmed()) : std::nullopt;
    };
    connect(m_findBar, &FindBar::findRequested, this, [this](const FindRequest &request) { find(request); });
    // Gives the used area's top-left corner, or its bottom-right corner when last is true. It
    // gives (0, 0) when there is no model or the sheet is empty. It reads m_model at each call, so
    // it follows the sheet currently shown.
    const auto corner = [this](bool last) -> std::pair<std::int32_t, std::int32_t> {
        const auto used = m_model ? m_model->sheet().usedArea() : std::nullopt;
        if (!used)
            return {0, 0};
        return last ? std::make_pair(used->bottom, used->right) : std::make_pair(used->top, used->left);
    };
    m_grid->firstUsedCell = [corner] { return corner(false); };
    m_grid->lastUsedCell = [corner] { return corner(true); };
}

// A named sheet is matched without regard to case and only among sheets that are not hidden. The
// loop does not stop at a match, so if several sheets match, the last one wins.
bool WorkbookWindow::goToReference(const QString &text)
{
    const auto book = workbook();
    const std::optional<SheetReference> reference = parseSheetReference(text);
    int sheetIndex = -1;
    if (book && reference && !reference->sheet.isEmpty()) {
        for (int i = 0; i < book->sheetCount(); ++i) {
            if (book->sheet(i)->name().compare(reference->sheet, Qt::CaseInsensitive) == 0 && !book->sheet(i)->isHidden())
                sheetIndex = i;
        }
    }
    // Fails when there is no workbook, the text does not parse, or the named sheet was not found.
    // A reference without a sheet name applies to the sheet already shown.
    if (!book || !reference || (!reference->sheet.isEmpty() && sheetIndex < 0)) {
        statusBar()->showMessage(tr("No such cell or range: %1").arg(text), 5000);
        updateCurrentCell(); // the box names the current cell again
        return false;
    }
    if (sheetIndex >= 0)
        showSheet(sheetIndex);
    // The grid shows the used area and some room around it: a cell past that is reached at the
    // grid's edge, and the status bar says so.
    CellRect area = reference->area;
    // These bounds are read after showSheet because the grid's model may have changed. Each edge
    // is then clamped. For example, with 10 rows, A5:A20 becomes A5:A10, and A30 becomes A10.
    const int lastRow = m_grid->model()->rowCount() - 1, lastColumn = m_grid->model()->columnCount() - 1;
    if (area.bottom > lastRow || area.right > lastColumn)
        statusBar()->showMessage(tr("%1 lies past the used area: the nearest cells shown are selected").arg(text), 5000);
    area.top = std::min(area.top, lastRow);
    area.bottom = std::min(area.bottom, lastRow);
    area.left = std::min(area.left, lastColumn);
    area.right = std::min(area.right, lastColumn);
    const QModelIndex topLeft = m_grid->model()->index(area.top, area.left);
    // The current index is set first. The select that follows then replaces whatever selection
    // that step left with the whole range.
    m_grid->setCurrentIndex(topLeft);
    m_grid->selectionModel()->select(QItemSelection(topLeft, m_grid->model()->index(area.bottom, area.right)),
                                     QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(topLeft);
    // Gives the keys back to the grid, away from the reference box.
    m_grid->setFocus();
    return true;
}

// Both parts are joined with a tab, as in "B2\t1234.567".
QString WorkbookWindow::contentBarText() const { return m_reference->text() + u'\t' + m_content->text(); }

QString WorkbookWindow::statusText() const { return m_used->text() + u'\t' + m_figures->text(); }

QString WorkbookWindow::zoomText() const { return m_zoom->text(); }

void WorkbookWindow::updateCurrentCell()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!m_model || !current.isValid()) {
        m_reference->clear();
        m_content->clear();
        return;
    }
    // Builds the column letters plus the row counted from 1, so row 1, column 1 gives "B2".
    m_reference->setText(columnLetters(current.column()) + QString::number(current.row() + 1));
    const Cell &cell = m_model->sheet().cell(current.row(), current.column());
    // A number shows in full, not as its format rounds it; line breaks show as the pilcrow.
    QString text = cell.kind == CellKind::Number ? QString::number(cell.number, 'g', 15) : displayText(cell);
    text.replace(u'\n', QChar(0x00B6));
    m_content->setText(text);
    // Puts the cursor at the start so that long text shows its beginning.
    m_content->setCursorPosition(0);
    m_content->setToolTip(m_model->hyperlinkAt(current));
}

void WorkbookWindow::updateStatus()
{
    if (!m_model) {
        m_used->clear();
        m_figures->clear();
        return;
    }
    const SheetModel &sheet = m_model->sheet();
    const auto used = sheet.usedArea();
    // A1:B3 is shown with its size, here 3 rows × 2 columns.
    m_used->setText(used ? tr("Used: %1:%2, %3 rows × %4 columns")
                               .arg(columnLetters(used->left) + QString::number(used->top + 1),
                                    columnLetters(used->right) + QString::number(used->bottom + 1))
                               .arg(used->rowCount())
                               .arg(used->columnCount())
                         : tr("Empty sheet"));
    // Each selected block becomes one CellRect, and all of them are summarized together.
    std::vector<CellRect> areas;
    for (const QItemSelectionRange &range : m_grid->selectionModel()->selection())
        areas.push_back({range.top(), range.left(), range.bottom(), range.right()});
    const SelectionSummary summary = summarize(sheet, areas);
    // The figures stay blank when the selection holds no numbers. For example, 1234.567 and -34.5
    // give a count of 2, a sum of 1200.067 and an average of 600.0335.
    m_figures->setText(summary.numbers == 0 ? QString()
                                            : tr("Count: %1   Sum: %2   Average: %3")
                                                  .arg(summary.numbers)
                                                  .arg(figure(summary.sum), figure(summary.average())));
}

void WorkbookWindow::copySelection()
{
    if (!m_model)
        return;
    const QItemSelection selection = m_grid->selectionModel()->selection();
    CellRect area;
    // With no selection, only the current cell is copied; with no current cell either, nothing is
    // copied.
    if (selection.isEmpty()) {
        const QModelIndex current = m_grid->currentIndex();
        if (!current.isValid())
            return;
        area = {current.row(), current.column(), current.row(), current.column()};
    } else {
        // Several blocks copy as the rectangle that holds them all.
        area = {kMaxRows, kMaxColumns, -1, -1};
        for (const QItemSelectionRange &range : selection) {
            area.top = std::min(area.top, range.top());
            area.left = std::min(area.left, range.left());
            area.bottom = std::max(area.bottom, range.bottom());
            area.right = std::max(area.right, range.right());
        }
    }
    const auto book = workbook();
    const int index = shownSheet();
    if (!book || index < 0)
        return;
    // The product is taken in 64 bits so that a huge area cannot overflow int. "Copying…" appears
    // only when the copier is already busy, or when the sheet has a used area and the block holds
    // at least kCellsReadAtOnce cells.
    if (m_copier->isBusy() || (m_model->sheet().usedArea() && std::int64_t(area.rowCount()) * area.columnCount() >= ClipboardCopy::kCellsReadAtOnce))
        statusBar()->showMessage(tr("Copying…"));
    m_copier->copy(book->sheet(index), area);
}

bool WorkbookWindow::find(const FindRequest &request)
{
    const auto book = workbook();
    // An empty search opens the find bar and moves nothing.
    if (request.text.isEmpty()) {
        m_findBar->open();
        return false;
    }
    const QModelIndex current = m_grid->currentIndex();
    // The search starts from the current cell, or from A1 on the shown sheet when there is none.
    const CellPlace from{shownSheet(), current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0};
    const auto found = book && from.sheet >= 0 ? findText(*book, request, from) : std::nullopt;
    // The bar shows whether anything was found; when nothing is, the grid stays where it was.
    m_findBar->setNotFound(!found);
    if (!found)
        return false;
    // The sheet is switched before the index is taken, since the index must come from that sheet's
    // model.
    if (found->sheet != shownSheet())
        showSheet(found->sheet);
    const QModelIndex target = m_grid->model()->index(found->row, found->column);
    m_grid->setCurrentIndex(target);
    m_grid->scrollTo(target, QAbstractItemView::PositionAtCenter);
    return true;
}

WorkbookWindow *WorkbookWindow::combineIntoOneTable()
{
    const auto book = workbook();
    if (!book)
        return nullptr;
    // Cancelling the question stops the combine, and no window is made.
    const std::optional<QString> sourceColumn = askSourceColumn();
    if (!sourceColumn)
        return nullptr;
    QStringList problems;
    // The name gets " Combined" appended; problems collects a line for each sheet that did not fit
    // the table.
    auto combined = combinedWorkbook(*book, book->name() + tr(" Combined"), *sourceColumn, problems);
    // A workbook of its own, in an instance of its own, as if it had been made by a run.
    auto instance = std::make_shared<Instance>(std::weak_ptr<Presenter>());
    instance->workbooks().push_back(std::move(combined));
    auto *window = new WorkbookWindow(instance);
    // Offsets the new window by 32 pixels from this one so that both can be seen.
    window->move(pos() + QPoint(32, 32));
    window->show();
    window->raise();
    window->activateWindow();
    // Problems are told in the new window, after it is shown.
    if (!problems.isEmpty())
        window->tell(tr("Combine into One Table"), tr("Not every sheet fitted the table:\n\n%1").arg(problems.join(u'\n')));
    return window;
}

// Moves by step tabs from the current one. A step past either end does nothing and does not wrap,
// so step 1 on the last tab stays there.
void WorkbookWindow::showNeighbourSheet(int step)
{
    const int count = m_tabs->count();
    if (count == 0)
        return;
    const int next = m_tabs->currentIndex() + step;
    if (next >= 0 && next < count)
        m_tabs->setCurrentIndex(next);
}

} // namespace spreadsheet
