/*
 * Checks GuardedProcedure against a reporter that records every report. Each failing step is
 * reported with its statement number in the order it ran, and the procedure goes on to its next
 * step. A failing test takes the branch its caller names, and a failing read gives nothing. An
 * Abandoned command passes through unreported, while StepSkipped is swallowed in each kind of step
 * without a report or a counted failure.
 */
#include "core/guarded_procedure.h"
#include "testing/fakes.h"

#include <gtest/gtest.h>

using namespace core;
using namespace platform;

TEST(GuardedProcedureTest, EachFailingStepIsReportedInOrderAndTheProcedureGoesOn)
{
    testing_fakes::RecordingReporter reporter;
    GuardedProcedure g(reporter, "Ferrulin2021/08/31.Form1.Form_Load");
    std::vector<int> ran;
    g.step(100, [&] { throw AutomationError("first"); });
    g.step(102, [&] { ran.push_back(102); });
    g.step(104, [&] {
        ran.push_back(104);
        throw RuntimeFailure("second");
        ran.push_back(-1); // the rest of a failing step is skipped
    });
    g.step(106, [&] { ran.push_back(106); });
    EXPECT_EQ(ran, (std::vector<int>{102, 104, 106}));
    ASSERT_EQ(reporter.statements(), (std::vector<int>{100, 104}));
    EXPECT_EQ(reporter.reports[0].description, "first");
    EXPECT_EQ(reporter.reports[1].description, "second");
    EXPECT_EQ(reporter.reports[1].location, "Ferrulin2021/08/31.Form1.Form_Load");
    EXPECT_EQ(g.failures(), 2);
}

TEST(GuardedProcedureTest, FailingTestTakesTheBranchItsCallerNames)
{
    testing_fakes::RecordingReporter reporter;
    GuardedProcedure g(reporter, "L");
    // The explicit bool return type lets a lambda that only throws serve as a condition.
    const auto fails = []() -> bool { throw std::runtime_error("no"); };
    EXPECT_TRUE(g.test(144, fails, IfFailed::TakeThen));
    EXPECT_FALSE(g.test(102, fails, IfFailed::TakeElse));
    // A condition that finishes is taken at its value whatever ifFailed says, and it is not
    // reported.
    EXPECT_FALSE(g.test(104, [] { return false; }, IfFailed::TakeThen));
    EXPECT_EQ(reporter.statements(), (std::vector<int>{144, 102}));
}

TEST(GuardedProcedureTest, FailedReadGivesNothing)
{
    testing_fakes::RecordingReporter reporter;
    GuardedProcedure g(reporter, "L");
    EXPECT_EQ(g.value(114, [] { return 3L; }), 3L);
    // describe turns std::bad_alloc into the text "Out of memory".
    EXPECT_EQ(g.value(132, []() -> long { throw std::bad_alloc(); }), std::nullopt);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].description, "Out of memory");
}

TEST(GuardedProcedureTest, AnAbandonedCommandIsNotReportedAndDoesNotResume)
{
    testing_fakes::RecordingReporter reporter;
    GuardedProcedure g(reporter, "L");
    bool resumed = false;
    EXPECT_THROW(
        {
            g.step(116, [] { throw Abandoned(); });
            resumed = true;
        },
        Abandoned);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(reporter.reports.empty());
}

// A step that needs what a reported failure never made is skipped without a report of its own,
// in each of the three kinds of step, and the procedure goes on.
TEST(GuardedProcedureTest, SkippedStepsAddNoReport)
{
    testing_fakes::RecordingReporter reporter;
    GuardedProcedure g(reporter, "L");
    const auto skipped = []() -> bool { throw StepSkipped(); };
    EXPECT_FALSE(g.step(100, skipped));
    EXPECT_TRUE(g.test(102, skipped, IfFailed::TakeThen));
    EXPECT_FALSE(g.test(104, skipped, IfFailed::TakeElse));
    EXPECT_EQ(g.value(106, []() -> long { throw StepSkipped(); }), std::nullopt);
    // A later step still runs and succeeds, so skipping does not stop the procedure.
    EXPECT_TRUE(g.step(108, [] {}));
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(g.failures(), 0);
}
