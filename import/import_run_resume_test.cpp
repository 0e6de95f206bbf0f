// Where the run resumes after each failing test, and how placeholders go.
#include "import/spreadsheet_routines.h"
#include "testing/import_run_fixture.h"

#include <functional>
#include <memory>
#include <ostream>

using import_tests::ImportRunTest;
using spreadsheet::Cell;

namespace {

// Where the run goes on after each test that fails: the step its numbering puts after it.
struct ResumeCase
{
    const char *name;
    std::function<void(ImportRunTest &)> inject;
    std::vector<int> reported;
    std::vector<QString> sheets; // of the workbook made
};

void PrintTo(const ResumeCase &c, std::ostream *os) { *os << c.name; }

class ImportRunResumeTest : public ImportRunTest, public ::testing::WithParamInterface<ResumeCase>
{
public:
    using ImportRunTest::dialogs;
    using ImportRunTest::faulty;
    using ImportRunTest::host;
    using ImportRunTest::server;
    std::unique_ptr<import::ImportRunMark> otherRun; // another run going, for the warning
};

TEST_P(ImportRunResumeTest, EachFailingTestResumesWhereItsNumberingSays)
{
    host.list = {table("a.htm", 1, 1), table("b.htm", 1, 1)};
    GetParam().inject(*this);
    run();
    EXPECT_EQ(reporter.statements(), GetParam().reported);
    EXPECT_EQ(sheetNames(), GetParam().sheets);
}

INSTANTIATE_TEST_SUITE_P(
    FailingTests, ImportRunResumeTest,
    ::testing::Values(
        ResumeCase{"102 fails: the run goes on as if no other run were going",
                   [](ImportRunTest &base) {
                       auto &t = static_cast<ImportRunResumeTest &>(base);
                       t.otherRun = std::make_unique<import::ImportRunMark>();
                       t.dialogs.onMessage = [](const QString &text) {
                           if (text.startsWith("Another import is still running."))
                               throw platform::RuntimeFailure("No answer");
                       };
                   },
                   {102}, {"Sheet1"}},
        ResumeCase{"104 fails: not an empty list, the import runs",
                   [](ImportRunTest &base) { static_cast<ImportRunResumeTest &>(base).host.listCountFailures = 1; },
                   {104}, {"Sheet1"}},
        ResumeCase{"106 fails: one sheet, though a sheet per file was chosen",
                   [](ImportRunTest &base) {
                       auto &t = static_cast<ImportRunResumeTest &>(base);
                       t.host.oneSheet = false;
                       t.host.oneSheetFails = true;
                   },
                   {106}, {"Sheet1"}},
        ResumeCase{"262 fails: the sheet it asked about is deleted and the search for that sheet ends",
                   [](ImportRunTest &base) {
                       auto &t = static_cast<ImportRunResumeTest &>(base);
                       t.host.oneSheet = false;
                       // Names fail once both files are in (the 5th pointer change, at 252).
                       t.host.onPointer = [&t] {
                           if (t.host.pointers.size() == 5)
                               t.faulty.log.failAlways("Sheet.name", "Name unreadable");
                       };
                   },
                   // b and a deleted in turn; the last sheet left stays, under an ordinary name.
                   {262, 262, 262}, {"Sheet1"}}),
    [](const ::testing::TestParamInfo<ResumeCase> &info) { return "Step" + std::string(info.param.name).substr(0, 3); });

// Deleting a placeholder ends the search for it: one Delete per placeholder, nothing reported.
TEST_F(ImportRunTest, EachPlaceholderIsDeletedOnce)
{
    server.defaultSheetsInNewWorkbook = 3;
    host.oneSheet = false;
    host.list = {table("a.htm", 1, 1), table("b.htm", 1, 1)};
    run();
    EXPECT_EQ(faulty.log.count("Sheet.Delete"), 3);
    EXPECT_EQ(sheetNames(), (std::vector<QString>{"a", "b"}));
    EXPECT_TRUE(reporter.reports.empty());
}

} // namespace
