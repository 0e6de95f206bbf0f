#pragma once
// The import run's view of the main window.

#include "import/import_host.h"

#include <QStringList>

#include <functional>

namespace app {

class Form1;

class WindowImportHost final : public import::ImportHost
{
public:
    WindowImportHost(Form1 &form, std::function<void(const QStringList &)> expectOpens)
        : m_form(form), m_expectOpens(std::move(expectOpens))
    {
    }

    long listCount() override;
    QString listText(long position) override;
    bool option4() override;
    bool option1() override;
    void setMousePointer(int pointer) override;
    void setProgressValue(double value) override;
    void setProgressText(const QString &text) override;
    void yieldToEvents() override;

private:
    Form1 &m_form;
    std::function<void(const QStringList &)> m_expectOpens;
};

} // namespace app
