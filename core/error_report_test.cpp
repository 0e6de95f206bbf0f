#include "core/error_report.h"
#include "testing/fakes.h"

#include <gtest/gtest.h>

using namespace core;
using namespace platform;

// The report exactly as the user reads it, in the warning box and on the console alike: what
// failed, in which procedure at which statement, and where to send a screenshot. The address is
// the build's setting.
TEST(ErrorReportTest, ReportSaysWhatFailedWhereAndWhomToTell)
{
    struct Case
    {
        const char *description;
        const char *location;
        int statement;
        const char *text;
    } cases[] = {
        {"Subscript out of range", "Ferrulin2021/08/31.Form1.PushButton2_Click", 152,
         "Subscript out of range\r\nin Ferrulin2021/08/31.Form1.PushButton2_Click at line 152\r\r"
         "Please email screenshot of this message to " TABULON_SUPPORT_EMAIL},
        // A description that ends with a line break is not trimmed.
        {"broken\r\n", "Morvidge2021/08/31.AddFolder.GetSubDirectories2016", 100,
         "broken\r\n\r\nin Morvidge2021/08/31.AddFolder.GetSubDirectories2016 at line 100\r\r"
         "Please email screenshot of this message to " TABULON_SUPPORT_EMAIL},
        {"x", "Ferrulin2021/08/31.Form1.Form_Load", 100,
         "x\r\nin Ferrulin2021/08/31.Form1.Form_Load at line 100\r\r"
         "Please email screenshot of this message to " TABULON_SUPPORT_EMAIL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(errorReportText(c.description, c.location, c.statement).toStdString(), c.text);

        testing_fakes::ScriptedDialogs dialogs;
        DialogErrorReporter reporter(dialogs);
        reporter.showErrorReport(c.description, c.location, c.statement);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text.toStdString(), c.text);
        EXPECT_EQ(dialogs.shown[0].title.toStdString(), "Application Error");
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
    }
}
