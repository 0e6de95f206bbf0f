/*
 * Fakes for dialogs, the event loop and the error reporter. Each records every call in public
 * vectors that a test reads afterwards. Optional callbacks let a test act at the moment a message
 * is shown or a yield happens, for example to request a stop mid-run.
 */
#pragma once
// Fakes that record what they were asked, shared by the test binaries.

#include "platform/dialogs.h"
#include "core/error_report.h"
#include "platform/event_loop.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace testing_fakes {

// One message box call, with its arguments as passed.
struct ShownMessage
{
    QString text;
    platform::MessageButtons buttons;
    platform::MessageIcon icon;
    QString title;
};

// Answers message boxes from a script (Ok, or Yes for a Yes/No box, once the script runs out).
class ScriptedDialogs : public platform::Dialogs
{
public:
    platform::MessageAnswer messageBox(const QString &text, platform::MessageButtons buttons,
                                       platform::MessageIcon icon, const QString &title) override
    {
        // The message is recorded before onMessage runs, so the callback already finds it in
        // `shown`.
        shown.push_back({text, buttons, icon, title});
        if (onMessage)
            onMessage(text);
        // Scripted answers are used in order, one per box, whatever the box's buttons.
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
    }

    QString openFileDialog(const QString &title, const QString &filter) override
    {
        asked.push_back({QStringLiteral("open"), title, filter});
        // A non-zero openFailure makes the dialog throw with that value as its code; 0 returns
        // openResult.
        if (openFailure)
            throw platform::DialogFailure(openFailure, QStringLiteral("The dialog failed"));
        return openResult;
    }
    QString inputBox(const QString &prompt, const QString &defaultText) override
    {
        asked.push_back({QStringLiteral("input"), prompt, defaultText});
        // Returns inputResult whatever the default text; that is an empty QString unless the test
        // sets it.
        return inputResult;
    }
    QString browseForFolder(const QString &instruction, const QString &startFolder) override
    {
        asked.push_back({QStringLiteral("folder"), instruction, startFolder});
        return folderResult;
    }

    // Returns the texts in the order they were shown.
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const auto &m : shown)
            t.push_back(m.text);
        return t;
    }

    // dialog is "open", "input" or "folder". text is the title, prompt or instruction; argument is
    // the filter, default text or start folder.
    struct Asked
    {
        QString dialog;
        QString text;
        QString argument;
    };

    std::vector<ShownMessage> shown;
    std::vector<Asked> asked;
    std::deque<platform::MessageAnswer> answers;
    QString openResult;
    int openFailure = 0;
    QString inputResult;
    QString folderResult;
    std::function<void(const QString &)> onMessage;
};

// Counts the yields to the event loop and runs `onYield`, if set, at each one.
class CountingLoop : public platform::EventLoop
{
public:
    void yieldToEvents() override
    {
        // Counted before onYield runs, so the callback sees the count including the current yield.
        ++yields;
        if (onYield)
            onYield();
    }
    int yields = 0;
    std::function<void()> onYield;
};

// One error report as it was passed to the reporter.
struct Report
{
    QString description;
    QString location;
    int statement;
};

class RecordingReporter : public core::ErrorReporter
{
public:
    void showErrorReport(const QString &description, const QString &location, int statement) override
    {
        reports.push_back({description, location, statement});
    }
    // Returns the statement numbers in report order, for comparing with an expected list.
    std::vector<int> statements() const
    {
        std::vector<int> s;
        for (const auto &r : reports)
            s.push_back(r.statement);
        return s;
    }
    std::vector<Report> reports;
};

} // namespace testing_fakes
