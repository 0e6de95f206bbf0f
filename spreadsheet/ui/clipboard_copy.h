#pragma once
// Copying a selection of a sheet to the desktop's clipboard, as tab-separated text and as an HTML
// table. Large selections are read on a thread of their own, so the window keeps answering; a
// newer copy replaces one still being read.

#include "spreadsheet/model/sheet_model.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace spreadsheet {

class ClipboardCopy : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardCopy(QObject *parent = nullptr) : QObject(parent) {}
    ~ClipboardCopy() override;

    // Selections of fewer cells than this are read at once.
    static constexpr std::int64_t kCellsReadAtOnce = 200000;

    void copy(std::shared_ptr<const SheetModel> sheet, const CellRect &area);
    bool isBusy() const { return m_cancel != nullptr; }

signals:
    // The clipboard holds the selection (`cells` cells read).
    void copied(std::int64_t cells);

private:
    void cancelRunning();

    std::shared_ptr<std::atomic<bool>> m_cancel; // of the copy being read, if any
    QPointer<QThread> m_reader;                  // the thread reading it
};

} // namespace spreadsheet
