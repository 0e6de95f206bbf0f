/*
 * Builds the automation object tree Application, Workbooks, Workbook, Sheets over a shared
 * Instance and its workbook models. Each object holds only shared pointers, either the instance or
 * a WorkbookRef. Every member first hands the current problem (instance quit, workbook closed) to
 * errors::require, together with the access kind, member name and class name, and only then reads
 * or changes the model. Child objects are built anew on each call and cache nothing, so they
 * always read the instance's current workbooks and sheets. The server reaches all of this through
 * makeApplicationHandle.
 */
#include "spreadsheet/automation/handles.h"

#include "spreadsheet/automation/automation_errors.h"
#include "spreadsheet/automation/sheet_handles.h"
#include "spreadsheet/opener/open_ahead.h"

namespace spreadsheet {

namespace {

// The sheets of one workbook. Automation indices start at 1 and the model's start at 0, so Item
// subtracts one after the range check.
class SheetsImpl final : public core::Sheets
{
public:
    explicit SheetsImpl(WorkbookRef ref) : m_ref(std::move(ref)) {}

    long count() override
    {
        checkGet("Count");
        return m_ref.workbook->sheetCount();
    }
    core::SheetHandle item(long index) override
    {
        checkGet("Item");
        // Valid indices run from 1 to the sheet count. With 3 sheets, Item(3) returns model sheet
        // 2, while Item(0) and Item(4) are reported out of range.
        if (index < 1 || index > m_ref.workbook->sheetCount())
            errors::getFailed("Item", "Sheets", outOfRange(index, m_ref.workbook->sheetCount(), "sheets"));
        return makeSheet(m_ref, m_ref.workbook->sheet(int(index - 1)));
    }
    bool contains(const QString &name) override
    {
        // Checked under the name Item, so a closed workbook reports a failed Item get here.
        checkGet("Item");
        return m_ref.workbook->nameTaken(name);
    }
    // Adds one sheet right after `after`, named by the workbook's next default name, and makes it
    // the active sheet.
    void add(const core::SheetHandle &after) override
    {
        errors::require(m_ref.problem(), errors::Access::Call, "Add", "Sheets");
        // Null for a handle that this application's makeSheet did not build.
        const SheetRef *afterSheet = sheetRefOf(after);
        if (!afterSheet)
            errors::methodFailed("Add", "Sheets", QStringLiteral("the After argument is not a sheet"));
        const int position = m_ref.workbook->indexOf(afterSheet->sheet.get());
        // A sheet deleted since its handle was made is not found and gives -1. The workbook
        // comparison also turns away a handle whose ref names a different workbook.
        if (position < 0 || afterSheet->workbook != m_ref.workbook)
            errors::methodFailed("Add", "Sheets",
                                 QStringLiteral("the After sheet is not a sheet of this workbook"));
        // After the sheet at model index 0, the new sheet takes index 1 and is then activated at
        // that same index.
        m_ref.workbook->insertSheet(position + 1, m_ref.workbook->nextDefaultSheetName());
        m_ref.workbook->activate(position + 1);
    }

private:
    void checkGet(const char *property) const { errors::require(m_ref.problem(), errors::Access::Get, property, "Sheets"); }

    WorkbookRef m_ref;
};

class WorkbookImpl final : public core::Workbook
{
public:
    explicit WorkbookImpl(WorkbookRef ref) : m_ref(std::move(ref)) {}

    core::SheetsHandle Sheets() override
    {
        checkGet("Sheets");
        // Shares this handle's WorkbookRef, so the collection follows the same workbook and sees
        // it when it is closed.
        return std::make_shared<SheetsImpl>(m_ref);
    }
    core::SheetHandle ActiveSheet() override
    {
        checkGet("ActiveSheet");
        return makeSheet(m_ref, m_ref.workbook->activeSheet());
    }

private:
    void checkGet(const char *property) const { errors::require(m_ref.problem(), errors::Access::Get, property, "Workbook"); }

    WorkbookRef m_ref;
};

// Holds only the instance. Count and item read its workbook list on each call, so they follow
// opens and closes made after the handle was built.
class WorkbooksImpl final : public core::Workbooks
{
public:
    explicit WorkbooksImpl(std::shared_ptr<Instance> instance) : m_instance(std::move(instance)) {}

    void add() override
    {
        check("Add");
        m_instance->addWorkbook();
    }
    long count() override
    {
        // No workbook is involved, so only the instance's quit state is checked.
        errors::require(quitProblem(*m_instance), errors::Access::Get, "Count", "Workbooks");
        return long(m_instance->workbooks().size());
    }
    core::WorkbookHandle item(long index) override
    {
        errors::require(quitProblem(*m_instance), errors::Access::Get, "Item", "Workbooks");
        const long count = long(m_instance->workbooks().size());
        if (index < 1 || index > count)
            errors::getFailed("Item", "Workbooks", outOfRange(index, count, "workbooks"));
        // The WorkbookRef keeps the model alive even after Close drops it from the instance's
        // list. The handle's problem check then tells that it was closed.
        return std::make_shared<WorkbookImpl>(WorkbookRef{m_instance, m_instance->workbooks()[size_t(index - 1)]});
    }
    void Open(const QString &path) override
    {
        check("Open");
        try {
            // Null when the instance was built without an opener. Instances made by the server's
            // createObject always get one.
            const auto &opener = m_instance->openAhead();
            if (!opener)
                errors::methodFailed("Open", "Workbooks", QStringLiteral("this instance cannot open files"));
            // The opened workbook goes to the end of the list, so it becomes the last Item.
            // whileWaiting is what runs while the open waits.
            m_instance->workbooks().push_back(opener->open(path, m_instance->whileWaiting));
            const auto &notes = m_instance->workbooks().back()->openNotes();
            // The handler runs only when opening left notes and a handler is set.
            if (!notes.empty() && m_instance->onOpenNotes)
                m_instance->onOpenNotes(path, notes);
        } catch (const OpenerFailure &failure) {
            errors::methodFailed("Open", "Workbooks",
                                 QStringLiteral("\"%1\" could not be opened: %2").arg(path, failure.text()));
        } catch (const std::bad_alloc &) {
            errors::methodFailed("Open", "Workbooks",
                                 QStringLiteral("\"%1\" could not be opened: not enough memory").arg(path));
        }
    }
    void Close() override
    {
        check("Close");
        // Closes every workbook of the instance at once.
        m_instance->closeWorkbooks();
    }

private:
    void check(const char *method) const
    {
        errors::require(quitProblem(*m_instance), errors::Access::Call, method, "Workbooks");
    }

    std::shared_ptr<Instance> m_instance;
};

class ApplicationImpl final : public core::Application
{
public:
    explicit ApplicationImpl(std::shared_ptr<Instance> instance) : m_instance(std::move(instance)) {}

    QString defaultValue() override
    {
        checkGet("Value");
        // The default property returns a fixed application name, not the instance's version.
        return QStringLiteral("Microsoft Excel");
    }
    void setDisplayAlerts(bool on) override
    {
        checkSet("DisplayAlerts");
        m_instance->displayAlerts = on;
    }
    void setVisible(bool visible) override
    {
        checkSet("Visible");
        // Instance::setVisible presents the instance only when it goes from hidden to shown.
        m_instance->setVisible(visible);
    }
    QString Version() override
    {
        checkGet("Version");
        return m_instance->version;
    }
    void Quit() override
    {
        // Quit meets the same quit check as every other member, so a second Quit is handled like
        // any other call on a quit instance.
        errors::require(quitProblem(*m_instance), errors::Access::Call, "Quit", "Application");
        m_instance->quit();
    }
    core::WorkbooksHandle Workbooks() override
    {
        checkGet("Workbooks");
        // A new collection per call, over the same instance.
        return std::make_shared<WorkbooksImpl>(m_instance);
    }

private:
    void checkGet(const char *property) const
    {
        errors::require(quitProblem(*m_instance), errors::Access::Get, property, "Application");
    }
    void checkSet(const char *property) const
    {
        errors::require(quitProblem(*m_instance), errors::Access::Set, property, "Application");
    }

    std::shared_ptr<Instance> m_instance;
};

} // namespace

core::ApplicationHandle makeApplicationHandle(std::shared_ptr<Instance> instance)
{
    // Several handles may wrap one instance, since getObject makes another for an instance that
    // already has one.
    return std::make_shared<ApplicationImpl>(std::move(instance));
}

} // namespace spreadsheet
