#include "app/window_import_host.h"

#include "app/main_window.h"
#include "core/guarded_procedure.h"

namespace app {

long WindowImportHost::listCount() { return m_form.fileList->entryCount(); }

QString WindowImportHost::listText(long position)
{
    if (position < 1 || position > m_form.fileList->entryCount())
        throw platform::RuntimeFailure(QStringLiteral("Index out of bounds"));
    // The run opens entry i now; the entries after it, as they stand now, may be opened meanwhile.
    if (m_expectOpens) {
        QStringList next;
        for (long p = position; p <= std::min(position + 3, m_form.fileList->entryCount()); ++p)
            next << m_form.fileList->entryText(p);
        m_expectOpens(next);
    }
    return m_form.fileList->entryText(position);
}

bool WindowImportHost::placesInOneSheet() { return m_form.oneSheetOption->isChecked(); }
bool WindowImportHost::placesTopToBottom() { return m_form.topToBottomOption->isChecked(); }
void WindowImportHost::setMousePointer(int pointer) { m_form.setMousePointer(pointer); }
void WindowImportHost::setProgressValue(double value) { m_form.setProgressValue(value); }
void WindowImportHost::setProgressText(const QString &text) { m_form.setProgressText(text); }
void WindowImportHost::yieldToEvents() { m_form.yieldToEvents(); }

bool WindowImportHost::stopRequested() { return m_form.stopRequested(); }

} // namespace app
