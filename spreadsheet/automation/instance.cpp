/*
 * Carries out an instance's state changes. Quitting closes its workbooks and hides it, making it
 * visible hands it to the presenter, and new workbooks start with the configured number of default
 * sheets.
 */
#include "spreadsheet/automation/instance.h"

#include "spreadsheet/model/disposer.h"

namespace spreadsheet {

void Instance::quit()
{
    closeWorkbooks();
    m_quit = true;
    m_visible = false;
}

void Instance::setVisible(bool visible)
{
    // Only a change from hidden to shown presents the instance. Calling setVisible(true) twice
    // presents it once, and hiding never calls the presenter.
    const bool becomesVisible = visible && !m_visible;
    m_visible = visible;
    if (!becomesVisible)
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->present(shared_from_this());
}

std::shared_ptr<WorkbookModel> Instance::addWorkbook()
{
    auto workbook = freedInBackground(std::make_unique<WorkbookModel>(WorkbookModel::nextBookName()));
    for (int i = 0; i < sheetsInNewWorkbook; ++i)
        workbook->insertSheet(i, workbook->nextDefaultSheetName());
    workbook->activate(0);
    m_workbooks.push_back(workbook);
    return workbook;
}

void Instance::closeWorkbooks()
{
    for (const auto &workbook : m_workbooks)
        workbook->markClosed();
    m_workbooks.clear();
}

} // namespace spreadsheet
