#include "spreadsheet/automation/handle_refs.h"

#include <QElapsedTimer>

namespace spreadsheet {

QString quitProblem(const Instance &instance)
{
    return instance.hasQuit() ? QStringLiteral("the application instance has quit") : QString();
}

QString outOfRange(long index, long count, const char *what)
{
    return QStringLiteral("subscript out of range: there is no item %1 (the collection holds %2 %3)")
        .arg(index)
        .arg(count)
        .arg(QLatin1String(what));
}

// At most every 25 ms, so that a copy or paste that ends just before a step that yields nothing
// still leaves room under 100 ms.
RowProgress keepAlive(const Instance &instance)
{
    if (!instance.whileWaiting)
        return nullptr;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [hook = instance.whileWaiting, clock] {
        if (clock->elapsed() >= 25) {
            hook();
            clock->restart();
        }
    };
}

QString WorkbookRef::problem() const
{
    if (QString quit = quitProblem(*instance); !quit.isEmpty())
        return quit;
    if (workbook->isClosed())
        return QStringLiteral("the workbook has been closed");
    return {};
}

QString SheetRef::problem() const
{
    QString p = WorkbookRef::problem();
    if (p.isEmpty() && workbook->indexOf(sheet.get()) < 0)
        p = QStringLiteral("the sheet has been deleted");
    return p;
}

} // namespace spreadsheet
