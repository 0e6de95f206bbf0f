/*
 * Creates instances and gives out Application handles over them. It keeps only weak references, so
 * an instance lives as long as its handles and hosts hold it. Server settings are copied into each
 * instance when it is created, so later changes to them affect only later instances.
 */
#include "spreadsheet/automation/server.h"

#include "spreadsheet/automation/handles.h"

namespace spreadsheet {

SpreadsheetServer::SpreadsheetServer(std::shared_ptr<Presenter> presenter) : m_presenter(std::move(presenter)) {}

void SpreadsheetServer::checkClassName(const QString &className, const char *operation) const
{
    // The class name is compared ignoring case, so any casing of kClassName is accepted.
    if (className.compare(QLatin1String(kClassName), Qt::CaseInsensitive) != 0)
        throw core::AutomationError(QStringLiteral("%1 failed: no component is registered under the class name \"%2\"")
                                            .arg(QLatin1String(operation), className));
}

core::ApplicationHandle SpreadsheetServer::createObject(const QString &className)
{
    checkClassName(className, "CreateObject");
    // Built on the first createObject unless a host set one, then shared by every later instance.
    if (!m_openAhead)
        m_openAhead = std::make_shared<OpenAhead>(); // files are opened in worker processes, never here
    auto instance = std::make_shared<Instance>(m_presenter, m_openAhead);
    instance->version = defaultVersion;
    instance->sheetsInNewWorkbook = defaultSheetsInNewWorkbook;
    instance->whileWaiting = whileWaiting;
    instance->onOpenNotes = onOpenNotes;
    // Dead entries are pruned on each create, so the list grows only with instances that still
    // exist.
    std::erase_if(m_instances, [](const std::weak_ptr<Instance> &w) { return w.expired(); });
    m_instances.push_back(instance);
    return makeApplicationHandle(std::move(instance));
}

core::ApplicationHandle SpreadsheetServer::getObject(const QString &className)
{
    checkClassName(className, "GetObject");
    // The first instance in creation order that has not quit and has an open window wins. A live
    // instance with no window is not found.
    for (const auto &weak : m_instances) {
        auto instance = weak.lock();
        if (instance && !instance->hasQuit() && instance->hasOpenWindow())
            return makeApplicationHandle(std::move(instance));
    }
    throw core::AutomationError(
        QStringLiteral("GetObject failed: no running instance of \"%1\" was found").arg(className));
}

std::vector<std::shared_ptr<Instance>> SpreadsheetServer::liveInstances() const
{
    std::vector<std::shared_ptr<Instance>> live;
    for (const auto &weak : m_instances) {
        if (auto instance = weak.lock(); instance && !instance->hasQuit())
            live.push_back(std::move(instance));
    }
    return live;
}

} // namespace spreadsheet
