#include "app/tabulon_app.h"

#include "app/form1.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/qt_dialogs.h"
#include "spreadsheet/automation/server.h"
#include "spreadsheet/ui/workbook_window.h"

#include <QScreen>
#include <QUrl>

namespace app {

int runTabulon(QApplication &application)
{
    platform::QtDialogs dialogs;
    platform::DialogErrorReporter reporter(dialogs);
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
                            platform::programFolder(),
                            [](const QString &folder) { platform::openInDesktop(QUrl::fromLocalFile(folder)); },
                            [openAhead](const QStringList &next) { openAhead->expect(next); },
                            [presenter] { presenter->bringForward(); }};

    Form1 form(services);
    dialogs.setOwner(&form);
    // While a file opens on the other core, the windows stay alive.
    server.whileWaiting = [&form] { form.yieldToEvents(); };
    if (!form.Form_Load())
        return 1;
    if (const QScreen *screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return application.exec();
}

} // namespace app
