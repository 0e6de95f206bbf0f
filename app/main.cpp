#include "app/tabulon_app.h"

#include "platform/file_names.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv); // takes its own options out of argv
    return app::runTabulon(application, platform::argumentsAsNames(argc, argv));
}
