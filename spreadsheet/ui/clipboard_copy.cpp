/*
 * Copies a sheet area to the clipboard either at once or on a QThread, depending on how many used
 * cells it covers. Each threaded copy has its own cancel flag; starting a newer copy or destroying
 * the object sets it, and the thread's finished handler then does nothing.
 */
#include "spreadsheet/ui/clipboard_copy.h"

#include "spreadsheet/ui/selection_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThread>

namespace spreadsheet {

namespace {

void putOnClipboard(const SelectionText &text)
{
    auto *data = new QMimeData;
    data->setText(text.tabSeparated);
    data->setHtml(text.html);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

ClipboardCopy::~ClipboardCopy()
{
    cancelRunning();
    if (m_reader)
        m_reader->wait(); // stops within a thousand rows once cancelled
}

void ClipboardCopy::cancelRunning()
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void ClipboardCopy::copy(std::shared_ptr<const SheetModel> sheet, const CellRect &area)
{
    cancelRunning();
    const auto used = sheet->usedArea();
    // Counts from the area's top-left to the nearer of its and the used area's bottom-right: area
    // 0..999 by 0..999 over a used bottom of 499 and right of 9 gives 500 × 10 = 5000 cells.
    const std::int64_t cells = used && used->intersects(area)
        ? std::int64_t(std::min(area.bottom, used->bottom) - area.top + 1) * (std::min(area.right, used->right) - area.left + 1)
        : 0;
    if (cells < kCellsReadAtOnce) {
        putOnClipboard(selectionText(*sheet, area));
        emit copied(cells);
        return;
    }
    // The sheet is not changed while the window shows it; the thread keeps it alive.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    auto result = std::make_shared<SelectionText>();
    QThread *reader = QThread::create([sheet, area, cancel, result] { *result = selectionText(*sheet, area, cancel.get()); });
    QPointer<ClipboardCopy> self(this);
    m_reader = reader;
    connect(reader, &QThread::finished, this, [self, cancel, result, cells] {
        if (!self || cancel->load())
            return;
        // Clears the flag so isBusy turns false.
        self->m_cancel.reset();
        putOnClipboard(*result);
        emit self->copied(cells);
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

} // namespace spreadsheet
