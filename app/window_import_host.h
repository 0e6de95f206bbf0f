#pragma once
// The import run's view of the main window.

#include "import/import_host.h"

#include <QStringList>

#include <functional>

namespace app {

class MainWindow;

class WindowImportHost final : public import::ImportHost
{
public:
    WindowImportHost(MainWindow &form, std::function<void(const QStringList &)> expectOpens)
        : m_form(form), m_expectOpens(std::move(expectOpens))
    {
    }

    long listCount() override;
    QString listText(long position) override;
    bool placesInOneSheet() override;
    bool placesTopToBottom() override;
    void setMousePointer(int pointer) override;
    void setProgressValue(double value) override;
    void setProgressText(const QString &text) override;
    void yieldToEvents() override;
    bool stopRequested() override;

private:
    MainWindow &m_form;
    std::function<void(const QStringList &)> m_expectOpens;
};

} // namespace app
