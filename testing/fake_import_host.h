#pragma once
// A host for the import run without a window: a list of paths, two options, and a record of the
// pointer, progress and yields the run asked for.

#include "import/import_host.h"
#include "core/guarded_procedure.h"

#include <functional>
#include <vector>

namespace testing_fakes {

class FakeHost : public import::ImportHost
{
public:
    long listCount() override
    {
        if (listCountFailures > 0 && listCountFailures--)
            throw platform::RuntimeFailure("List unreadable");
        return long(list.size());
    }
    QString listText(long position) override
    {
        if (position < 1 || position > long(list.size()))
            throw platform::RuntimeFailure("Index out of bounds");
        return list[size_t(position - 1)];
    }
    bool placesInOneSheet() override
    {
        if (oneSheetFails)
            throw platform::RuntimeFailure("the one-sheet option is unreadable");
        return oneSheet;
    }
    bool placesTopToBottom() override
    {
        if (topToBottomFails)
            throw platform::RuntimeFailure("the top-to-bottom option is unreadable");
        return topToBottom;
    }
    void setMousePointer(int pointer) override
    {
        pointers.push_back(pointer);
        if (onPointer)
            onPointer();
    }
    void setProgressValue(double value) override { progress.push_back(value); }
    void setProgressText(const QString &text) override { progressTexts.push_back(text); }
    void yieldToEvents() override { ++yields; }
    bool stopRequested() override { return stopAfter && stopAfter(); }

    std::vector<QString> list;
    bool oneSheet = true;
    bool topToBottom = true;
    bool topToBottomFails = false;
    bool oneSheetFails = false;
    int listCountFailures = 0; // the next calls of listCount that fail
    std::vector<int> pointers;
    std::function<void()> onPointer; // called after each pointer change
    std::function<bool()> stopAfter; // answers stopRequested(); none: never stop
    std::vector<double> progress;
    std::vector<QString> progressTexts;
    int yields = 0;
};

} // namespace testing_fakes
