#pragma once
// Runs the numbered steps of a guarded procedure. A step that fails shows the error report with
// the failure's description, the procedure's location text and the step's statement number; the
// procedure then goes on with its next step, as if the failing step had finished.
//
//     GuardedProcedure g(reporter, "Ferrulin2021/08/31.Form1.PushButton2_Click");
//     g.step(100, [&] { host.setMousePointer(PointerHourglass); });
//     if (g.test(144, [&] { return version > 12; }, IfFailed::TakeThen)) ... else ...
//     const auto n = g.value(114, [&] { return host.listCount(); }); // nothing when it failed

#include "core/automation.h"
#include "core/error_report.h"
#include "platform/failure.h"

#include <QString>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

namespace core {

// What a failing test decides: the step after it in the procedure's numbering is either the
// first step of the "then" branch or the step after the whole conditional.
enum class IfFailed { TakeThen, TakeElse };

// Thrown from a yield when the window that runs the command has closed: the command does not
// resume. It passes through every guard.
class Abandoned
{
};

// Thrown by a step that needs what an earlier, already reported, failing step never made (a
// handle it did not set): the step is skipped without a report of its own, so that one failure
// gives the user one report, not one for every step that follows from it.
class StepSkipped
{
};

class GuardedProcedure
{
public:
    GuardedProcedure(ErrorReporter &reporter, QString location) : m_reporter(reporter), m_location(std::move(location)) {}

    // Runs `action` as step `statement`; true when it finished without failing.
    template <typename Action>
    bool step(int statement, Action &&action)
    {
        try {
            std::forward<Action>(action)();
            return true;
        } catch (const Abandoned &) {
            throw;
        } catch (const StepSkipped &) {
            return false;
        } catch (...) {
            report(statement, std::current_exception());
            return false;
        }
    }

    // Evaluates the condition of step `statement`; a failure counts as `ifFailed` says.
    template <typename Condition>
    bool test(int statement, Condition &&condition, IfFailed ifFailed)
    {
        try {
            return bool(std::forward<Condition>(condition)());
        } catch (const Abandoned &) {
            throw;
        } catch (const StepSkipped &) {
            return ifFailed == IfFailed::TakeThen;
        } catch (...) {
            report(statement, std::current_exception());
            return ifFailed == IfFailed::TakeThen;
        }
    }

    // Reads a value in step `statement` (a loop bound, a handle); nothing when the read failed.
    template <typename Read>
    auto value(int statement, Read &&read) -> std::optional<decltype(read())>
    {
        try {
            return std::forward<Read>(read)();
        } catch (const Abandoned &) {
            throw;
        } catch (const StepSkipped &) {
            return std::nullopt;
        } catch (...) {
            report(statement, std::current_exception());
            return std::nullopt;
        }
    }

    int failures() const { return m_failures; }

private:
    void report(int statement, std::exception_ptr failure)
    {
        ++m_failures;
        m_reporter.showErrorReport(describe(failure), m_location, statement);
    }

    static QString describe(std::exception_ptr failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const AutomationError &e) {
            return e.description();
        } catch (const platform::Failure &e) {
            return e.text();
        } catch (const std::bad_alloc &) {
            return QStringLiteral("Out of memory");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("Unknown failure");
        }
    }

    ErrorReporter &m_reporter;
    QString m_location;
    int m_failures = 0;
};

} // namespace core
