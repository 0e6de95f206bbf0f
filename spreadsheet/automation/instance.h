#pragma once
// One running copy of the spreadsheet application: its settings, its open workbooks, and whether
// it has quit or is shown in a window. Handles, the server and a window share it.

#include "spreadsheet/model/workbook_model.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace spreadsheet {

class Instance;

// What becomes of an instance that is made visible: the desktop shows it in a window, the
// command line saves its workbook. Set by the host on the server, which owns it; an instance
// only refers to it, so a presenter may keep the instances it is given without a cycle.
class Presenter
{
public:
    virtual ~Presenter() = default;
    virtual void present(const std::shared_ptr<Instance> &instance) = 0;
};

class OpenAhead;

class Instance : public std::enable_shared_from_this<Instance>
{
public:
    explicit Instance(std::weak_ptr<Presenter> presenter, std::shared_ptr<OpenAhead> openAhead = nullptr)
        : m_presenter(std::move(presenter)), m_openAhead(std::move(openAhead))
    {
    }

    // Files opened ahead of the run, or null.
    const std::shared_ptr<OpenAhead> &openAhead() const { return m_openAhead; }

    QString version = QStringLiteral("16.0");
    // Called now and then while a long operation waits for another core (a file being opened):
    // the host lets its window repaint.
    std::function<void()> whileWaiting;
    // Told what opening a file had to say (rows kept hidden, parts left out), once per file that
    // has something to say, with the path it was opened by.
    std::function<void(const QString &path, const std::vector<OpenNote> &notes)> onOpenNotes;
    int sheetsInNewWorkbook = 1;
    bool displayAlerts = true;

    bool hasQuit() const { return m_quit; }
    void quit();

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // A window showing this instance is open: a running instance in the sense of GetObject.
    bool hasOpenWindow() const { return m_windowOpen; }
    void setWindowOpen(bool open) { m_windowOpen = open; }

    std::vector<std::shared_ptr<WorkbookModel>> &workbooks() { return m_workbooks; }
    // Adds a new workbook with the instance's default sheets, Sheet1 active with A1 selected.
    std::shared_ptr<WorkbookModel> addWorkbook();
    void closeWorkbooks();

private:
    std::weak_ptr<Presenter> m_presenter; // gone with the server: the instance is then shown nowhere
    std::shared_ptr<OpenAhead> m_openAhead;
    std::vector<std::shared_ptr<WorkbookModel>> m_workbooks;
    bool m_quit = false;
    bool m_visible = false;
    bool m_windowOpen = false;
};

} // namespace spreadsheet
