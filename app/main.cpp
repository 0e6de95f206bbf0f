#include "app/tabulon_app.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    return app::runTabulon(application);
}
