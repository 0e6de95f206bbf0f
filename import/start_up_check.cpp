/*
 * Checks at start-up that a spreadsheet instance can be created, by creating one and dropping its
 * handle at once. An exception from creation counts as failure, as does a null handle; then a
 * numbered message lists what the user should check, and the caller is told to end the program.
 */
#include "import/start_up_check.h"

#include "import/spreadsheet_routines.h"

namespace import {

StartUp checkSpreadsheetAvailable(core::AutomationServer &server, platform::Dialogs &dialogs)
{
    bool created = false;
    try {
        created = server.createObject(kExcelClass) != nullptr; // dropped at once, never quit
    } catch (...) {
        created = false;
    }
    if (created)
        return StartUp::CanGoOn;
    // Each point is set apart from the next by a blank line in CR LF form.
    const QString gap = QStringLiteral("\r\n\r\n");
    const QString text =
        QStringLiteral("Error 842001. A normal instance of Excel could not be created.") + gap
        + QStringLiteral("1. Please make sure Excel is installed on this computer.") + gap
        + QStringLiteral("2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any "
                         "interrupting window (such as an Excel file recovery window).")
        + gap
        + QStringLiteral("3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens normally "
                         "without any interrupting messages.")
        + gap
        + QStringLiteral("4. All versions of Excel are supported by this software except for the rare Excel Starter and "
                         "Student editions.");
    try {
        dialogs.messageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::None);
    } catch (...) {
        // The program ends either way.
    }
    return StartUp::MustEnd;
}

} // namespace import
