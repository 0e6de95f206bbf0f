/*
 * Asks the user for files through an open-file dialog and adds them to the file list, running each
 * action as a numbered guarded step so that a failure is reported and the next step still runs.
 * The dialog gives either one full name or NUL-separated parts: the folder first, then one name
 * per file. A name buffer that is too small ends the command with a message instead of a report.
 */
#include "filelist/add_files_command.h"

#include "filelist/path_fix.h"
#include "core/guarded_procedure.h"

#include <QDir>

namespace filelist {

void addFiles(FileList &list, platform::Dialogs &dialogs, core::ErrorReporter &reporter)
{
    core::GuardedProcedure g(reporter, kAddFilesLocation);
    QString fileName;
    QString title;
    QString filter;
    g.step(104, [&] { fileName.clear(); });
    // Step 106 set the dialog's flags: multiple selection of existing files, which the dialog
    // here always offers.
    g.step(108, [&] { title = kAddFilesTitle; });
    g.step(110, [&] { filter = kAddFilesFilter; });
    bool tooMany = false;
    g.step(112, [&] {
        try {
            fileName = dialogs.openFileDialog(title, filter);
        } catch (const platform::DialogFailure &failure) {
            // Only a buffer that is too small becomes the message; any other dialog failure is
            // rethrown and reported as step 112.
            if (failure.number() != platform::kNameBufferTooSmall)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        dialogs.messageBox(QStringLiteral("You've selected too many files to add.\r\r"
                                          "Please try adding via the \"Add All\" button."),
                           platform::MessageButtons::Ok, platform::MessageIcon::None);
        return;
    }
    // If this test fails, TakeElse means the command goes on as if a name had been chosen.
    if (g.test(114, [&] { return fileName.isEmpty(); }, core::IfFailed::TakeElse))
        return;
    QStringList parts;
    g.step(116, [&] { parts = fileName.split(QChar(0)); });
    // For "dir\0a.htm\0b.htm" the parts are "dir", "a.htm" and "b.htm", and the loop adds
    // "dir/a.htm" and "dir/b.htm" (with the platform's separator).
    if (g.test(118, [&] { return parts.size() == 1; }, core::IfFailed::TakeThen)) {
        QString single;
        g.step(120, [&] { single = parts.value(0); });
        g.step(122, [&] { list.addEntry(single); }); // a single file is added exactly as chosen
        return;
    }
    qsizetype first = 0;
    // With last at -1, the loop runs no times if step 128 fails.
    qsizetype last = -1;
    g.step(126, [&] { first = 1; });
    g.step(128, [&] { last = parts.size() - 1; });
    for (qsizetype i = first; i <= last; ++i) {
        QString path;
        // A separator is always inserted, even after a folder that already ends in one, so the
        // result then goes through fixDoubleSeparators.
        g.step(136, [&] { path = parts[0] + QDir::separator() + parts[i]; });
        g.step(138, [&] { path = fixDoubleSeparators(path); });
        g.step(140, [&] { list.addEntry(path); });
    }
}

} // namespace filelist
