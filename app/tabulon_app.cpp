#include "app/tabulon_app.h"

#include "app/single_instance.h"

#include "app/main_window.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/qt_dialogs.h"
#include "spreadsheet/automation/server.h"
#include "spreadsheet/ui/workbook_window.h"

#include <QScreen>
#include <QUrl>

namespace app {

int runTabulon(QApplication &application, const QStringList &arguments)
{
    // `tabulon FILE|FOLDER...`: the paths join the list; when a window is open already, they go
    // to it and this start ends.
    QStringList startPaths;
    for (const QString &argument : arguments)
        startPaths << QFileInfo(argument).absoluteFilePath();
    SingleInstance single;
    if (single.handOver(startPaths))
        return 0;
    single.listen();

    platform::QtDialogs dialogs;
    core::DialogErrorReporter reporter(dialogs);
    const auto settings = platform::makeIniSettingsStore();
    // A settings file that cannot be read is said once; the program starts with the defaults.
    if (const QString problem = settings->problem(); !problem.isEmpty())
        dialogs.messageBox(problem, platform::MessageButtons::Ok, platform::MessageIcon::Warning, QString());
    const auto presenter = std::make_shared<spreadsheet::WindowPresenter>();
    spreadsheet::SpreadsheetServer server(presenter);
    const auto openAhead = std::make_shared<spreadsheet::OpenAhead>();
    server.setOpenAhead(openAhead);
    platform::QtEventLoop loop;
    const Services services{dialogs, reporter, *settings, server, loop, platform::realFileSystem(),
                            platform::dataFolder(),
                            [](const QString &folder) { return platform::openInDesktop(QUrl::fromLocalFile(folder)); },
                            [openAhead](const QStringList &next) { openAhead->expect(next); },
                            [presenter] { presenter->bringForward(); }};

    MainWindow form(services);
    dialogs.setOwner(&form);
    // While a file opens on the other core, the windows stay alive.
    server.whileWaiting = [&form] { form.yieldToEvents(); };
    server.onOpenNotes = [&form](const QString &path, const std::vector<spreadsheet::OpenNote> &notes) {
        for (const spreadsheet::OpenNote &note : notes)
            form.noteOpened(path, note.text, note.lostContent);
    };
    if (!form.startUp())
        return 1;
    if (const QScreen *screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // What a later start is given comes here, and the window comes forward.
    QObject::connect(&single, &SingleInstance::pathsReceived, &form, [&form](const QStringList &paths) {
        form.raise();
        form.activateWindow();
        form.addPaths(paths);
    });
    if (!startPaths.isEmpty())
        form.addPaths(startPaths);
    return application.exec();
}

} // namespace app
