// The main() of every test binary. Tests of widgets and of the spreadsheet application need a
// QApplication; on a machine without a display the platform plugin must be "offscreen", and this
// has to be settled before QApplication exists, or CTest's test discovery aborts at build time.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
