#pragma once
// The spreadsheet application registered under the class name "Excel.Application": creates
// instances and finds the running one. One server per host (the window or the command line);
// the host sets the presenter that receives instances made visible.

#include "core/automation.h"
#include "spreadsheet/automation/instance.h"
#include "spreadsheet/opener/open_ahead.h"

#include <memory>
#include <vector>

namespace spreadsheet {

class SpreadsheetServer : public core::AutomationServer
{
public:
    static constexpr const char *kClassName = "Excel.Application";

    explicit SpreadsheetServer(std::shared_ptr<Presenter> presenter = nullptr);

    core::ApplicationHandle createObject(const QString &className) override;
    core::ApplicationHandle getObject(const QString &className) override;

    // Settings every new instance starts with.
    QString defaultVersion = QStringLiteral("16.0");
    int defaultSheetsInNewWorkbook = 1;

    // Opens the files a run will open next on another core; hosts that know the list set it.
    void setOpenAhead(std::shared_ptr<OpenAhead> openAhead) { m_openAhead = std::move(openAhead); }

    // What instances do while they wait for another core; see Instance::whileWaiting.
    std::function<void()> whileWaiting;
    // Where instances tell what opening a file had to say; see Instance::onOpenNotes.
    std::function<void(const QString &path, const std::vector<OpenNote> &notes)> onOpenNotes;

    // The instances created so far that still exist (for hosts and tests).
    std::vector<std::shared_ptr<Instance>> liveInstances() const;

private:
    void checkClassName(const QString &className, const char *operation) const;

    std::shared_ptr<Presenter> m_presenter;
    std::shared_ptr<OpenAhead> m_openAhead;
    std::vector<std::weak_ptr<Instance>> m_instances;
};

} // namespace spreadsheet
