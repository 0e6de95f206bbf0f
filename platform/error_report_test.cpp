/*
 * Checks the report text and its dialog: errorReportText joins a description, a location and a
 * line number, and DialogErrorReporter shows exactly that text through ScriptedDialogs, a fake
 * that records each dialog it is asked to show.
 */
#include "platform/error_report.h"
#include "testing/fakes.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ErrorReportTest, TextIsBuiltPieceByPiece)
{
    const QString address = QStringLiteral(TABULON_SUPPORT_EMAIL);
    // The description is followed by CR LF, then "in <location> at line <n>", then two bare
    // carriage returns before the request to send a screenshot.
    EXPECT_EQ(errorReportText("Subscript out of range", "Ferrulin2021/08/31.Form1.PushButton2_Click", 152),
              "Subscript out of range\r\nin Ferrulin2021/08/31.Form1.PushButton2_Click at line 152\r\r"
              "Please email screenshot of this message to " + address);
    // A description that ends with a line break is not trimmed.
    EXPECT_EQ(errorReportText("broken\r\n", "Morvidge2021/08/31.AddFolder.GetSubDirectories2016", 100),
              "broken\r\n\r\nin Morvidge2021/08/31.AddFolder.GetSubDirectories2016 at line 100\r\r"
              "Please email screenshot of this message to " + address);
}

TEST(ErrorReportTest, DialogIsAWarningTitledApplicationError)
{
    testing_fakes::ScriptedDialogs dialogs;
    DialogErrorReporter reporter(dialogs);
    reporter.showErrorReport("x", "Ferrulin2021/08/31.Form1.Form_Load", 100);
    // ASSERT stops the test here, so shown[0] is never read from an empty list.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Application Error");
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].text, errorReportText("x", "Ferrulin2021/08/31.Form1.Form_Load", 100));
}
