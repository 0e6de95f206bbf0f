#include "spreadsheet/automation/handles.h"

#include "spreadsheet/automation/automation_errors.h"
#include "spreadsheet/model/block.h"
#include "spreadsheet/automation/clipboard.h"
#include "spreadsheet/opener/open_ahead.h"
#include "spreadsheet/model/references.h"
#include "spreadsheet/model/sheet_names.h"

#include <QElapsedTimer>

namespace spreadsheet {

namespace {

using platform::AutomationError;

const QString kQuitReason = QStringLiteral("the application instance has quit");
const QString kClosedReason = QStringLiteral("the workbook has been closed");
const QString kDeletedReason = QStringLiteral("the sheet has been deleted");

QString outOfRange(long index, long count, const char *what)
{
    return QStringLiteral("subscript out of range: there is no item %1 (the collection holds %2 %3)")
        .arg(index)
        .arg(count)
        .arg(QLatin1String(what));
}

// Progress for long copies and pastes: the instance's waiting hook, at most every 25 ms, so that a
// copy or paste that ends just before a step that yields nothing still leaves room under 100 ms.
RowProgress keepAlive(const Instance &instance)
{
    if (!instance.whileWaiting)
        return nullptr;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [hook = instance.whileWaiting, clock] {
        if (clock->elapsed() >= 25) {
            hook();
            clock->restart();
        }
    };
}

// The state a handle into a workbook depends on, checked on every call.
struct WorkbookRef
{
    std::shared_ptr<Instance> instance;
    std::shared_ptr<WorkbookModel> workbook;

    // Empty when the workbook is usable, else why not.
    QString problem() const
    {
        if (instance->hasQuit())
            return kQuitReason;
        if (workbook->isClosed())
            return kClosedReason;
        return {};
    }
};

struct SheetRef : WorkbookRef
{
    std::shared_ptr<SheetModel> sheet;

    QString problem() const
    {
        QString p = WorkbookRef::problem();
        if (p.isEmpty() && workbook->indexOf(sheet.get()) < 0)
            p = kDeletedReason;
        return p;
    }
    int index() const { return workbook->indexOf(sheet.get()); }
    const char *className() const { return sheet->kind() == SheetKind::Chart ? "Chart" : "Worksheet"; }
};

class LinesImpl final : public platform::Lines
{
public:
    explicit LinesImpl(long count) : m_count(count) {}
    long count() override { return m_count; }

private:
    long m_count;
};

class RangeImpl final : public platform::Range
{
public:
    RangeImpl(SheetRef ref, CellRect area) : m_ref(std::move(ref)), m_area(area) {}

    void Copy() override
    {
        check("Copy");
        Clipboard::instance().set(
            std::make_shared<const Block>(copyBlock(*m_ref.sheet, m_area, keepAlive(*m_ref.instance))));
    }
    void Select() override
    {
        check("Select");
        m_ref.sheet->select(m_area.top, m_area.left);
    }
    platform::LinesHandle Rows() override
    {
        checkGet("Rows");
        return std::make_shared<LinesImpl>(m_area.rowCount());
    }
    platform::LinesHandle Columns() override
    {
        checkGet("Columns");
        return std::make_shared<LinesImpl>(m_area.columnCount());
    }

private:
    void check(const char *method) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::methodFailed(method, "Range", p);
    }
    void checkGet(const char *property) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::getFailed(property, "Range", p);
    }

    SheetRef m_ref;
    CellRect m_area;
};

class SheetImpl final : public platform::Sheet
{
public:
    explicit SheetImpl(SheetRef ref) : m_ref(std::move(ref)) {}

    const SheetRef &ref() const { return m_ref; }

    void setVisible(bool visible) override
    {
        checkSet("Visible");
        if (!visible && !m_ref.sheet->isHidden() && visibleSheetCount() == 1)
            errors::setFailed("Visible", m_ref.className(),
                              QStringLiteral("a workbook must keep at least one visible sheet"));
        m_ref.sheet->setHidden(!visible);
        if (!visible && m_ref.workbook->activeSheet() == m_ref.sheet) {
            for (int i = 0; i < m_ref.workbook->sheetCount(); ++i) {
                if (!m_ref.workbook->sheet(i)->isHidden()) {
                    m_ref.workbook->activate(i);
                    break;
                }
            }
        }
    }
    void Select() override
    {
        check("Select");
        if (m_ref.sheet->isHidden())
            errors::methodFailed("Select", m_ref.className(), QStringLiteral("the sheet is hidden"));
        m_ref.workbook->activate(m_ref.index());
    }
    QString name() override
    {
        checkGet("Name");
        return m_ref.sheet->name();
    }
    void setName(const QString &name) override
    {
        checkSet("Name");
        if (const QString p = sheetNameProblem(name); !p.isEmpty())
            errors::setFailed("Name", m_ref.className(), p);
        if (m_ref.workbook->nameTaken(name, m_ref.sheet.get()))
            errors::setFailed("Name", m_ref.className(), QStringLiteral("a sheet with this name already exists"));
        m_ref.sheet->setName(name);
    }
    platform::RangeHandle UsedRange() override
    {
        checkGet("UsedRange");
        requireCells("UsedRange");
        return std::make_shared<RangeImpl>(m_ref, m_ref.sheet->usedArea().value_or(CellRect{}));
    }
    platform::LinesHandle Rows() override
    {
        checkGet("Rows");
        requireCells("Rows");
        return std::make_shared<LinesImpl>(kMaxRows);
    }
    platform::RangeHandle Cells(long row, long column) override
    {
        checkGet("Cells");
        requireCells("Cells");
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            errors::getFailed("Cells", m_ref.className(),
                              QStringLiteral("row %1, column %2 is outside the sheet (rows 1 to %3, columns 1 to %4)")
                                  .arg(row)
                                  .arg(column)
                                  .arg(kMaxRows)
                                  .arg(kMaxColumns));
        const auto r = std::int32_t(row - 1);
        const auto c = std::int32_t(column - 1);
        return std::make_shared<RangeImpl>(m_ref, CellRect{r, c, r, c});
    }
    platform::RangeHandle Range(const QString &reference) override
    {
        checkGet("Range");
        requireCells("Range");
        const auto area = parseA1(reference);
        if (!area)
            errors::getFailed("Range", m_ref.className(),
                              QStringLiteral("\"%1\" is not a cell reference").arg(reference));
        return std::make_shared<RangeImpl>(m_ref, *area);
    }
    void Paste() override { paste("Paste"); }
    void PasteSpecial(const QString &format) override
    {
        if (format.compare(QLatin1String("HTML"), Qt::CaseInsensitive) != 0) {
            check("PasteSpecial");
            errors::methodFailed("PasteSpecial", m_ref.className(),
                                 QStringLiteral("the format \"%1\" is not available").arg(format));
        }
        paste("PasteSpecial");
    }
    void Delete() override
    {
        check("Delete");
        if (!m_ref.sheet->isHidden() && visibleSheetCount() == 1)
            errors::methodFailed("Delete", m_ref.className(),
                                 QStringLiteral("a workbook must keep at least one visible sheet"));
        m_ref.workbook->removeSheet(m_ref.index());
    }

private:
    int visibleSheetCount() const
    {
        int visible = 0;
        for (int i = 0; i < m_ref.workbook->sheetCount(); ++i)
            visible += m_ref.workbook->sheet(i)->isHidden() ? 0 : 1;
        return visible;
    }
    void paste(const char *method)
    {
        check(method);
        requireCells(method, true);
        const auto block = Clipboard::instance().block();
        if (!block)
            errors::methodFailed(method, m_ref.className(), QStringLiteral("the clipboard is empty"));
        const auto [row, column] = m_ref.sheet->selectedCell();
        if (!blockFits(*block, row, column))
            errors::methodFailed(method, m_ref.className(),
                                 QStringLiteral("a block of %1 rows and %2 columns does not fit at %3%4: "
                                                "a sheet ends at row %5 and column %6")
                                     .arg(block->rowCount)
                                     .arg(block->columnCount)
                                     .arg(columnLetters(column))
                                     .arg(row + 1)
                                     .arg(kMaxRows)
                                     .arg(columnLetters(kMaxColumns - 1)));
        pasteBlock(*m_ref.sheet, *block, row, column, keepAlive(*m_ref.instance));
    }
    void requireCells(const char *member, bool isMethod = false) const
    {
        if (m_ref.sheet->kind() != SheetKind::Chart)
            return;
        const QString reason = QStringLiteral("a chart sheet has no cells");
        if (isMethod)
            errors::methodFailed(member, "Chart", reason);
        errors::getFailed(member, "Chart", reason);
    }
    void check(const char *method) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::methodFailed(method, m_ref.className(), p);
    }
    void checkGet(const char *property) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::getFailed(property, m_ref.className(), p);
    }
    void checkSet(const char *property) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::setFailed(property, m_ref.className(), p);
    }

    SheetRef m_ref;
};

platform::SheetHandle makeSheet(const WorkbookRef &ref, std::shared_ptr<SheetModel> sheet)
{
    return std::make_shared<SheetImpl>(SheetRef{ref, std::move(sheet)});
}

class SheetsImpl final : public platform::Sheets
{
public:
    explicit SheetsImpl(WorkbookRef ref) : m_ref(std::move(ref)) {}

    long count() override
    {
        checkGet("Count");
        return m_ref.workbook->sheetCount();
    }
    platform::SheetHandle item(long index) override
    {
        checkGet("Item");
        if (index < 1 || index > m_ref.workbook->sheetCount())
            errors::getFailed("Item", "Sheets", outOfRange(index, m_ref.workbook->sheetCount(), "sheets"));
        return makeSheet(m_ref, m_ref.workbook->sheet(int(index - 1)));
    }
    void add(const platform::SheetHandle &after) override
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::methodFailed("Add", "Sheets", p);
        const auto *afterSheet = dynamic_cast<const SheetImpl *>(after.get());
        if (!afterSheet)
            errors::methodFailed("Add", "Sheets", QStringLiteral("the After argument is not a sheet"));
        const int position = m_ref.workbook->indexOf(afterSheet->ref().sheet.get());
        if (position < 0 || afterSheet->ref().workbook != m_ref.workbook)
            errors::methodFailed("Add", "Sheets",
                                 QStringLiteral("the After sheet is not a sheet of this workbook"));
        m_ref.workbook->insertSheet(position + 1, m_ref.workbook->freeDefaultSheetName());
        m_ref.workbook->activate(position + 1);
    }

private:
    void checkGet(const char *property) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::getFailed(property, "Sheets", p);
    }

    WorkbookRef m_ref;
};

class WorkbookImpl final : public platform::Workbook
{
public:
    explicit WorkbookImpl(WorkbookRef ref) : m_ref(std::move(ref)) {}

    platform::SheetsHandle Sheets() override
    {
        checkGet("Sheets");
        return std::make_shared<SheetsImpl>(m_ref);
    }
    platform::SheetHandle ActiveSheet() override
    {
        checkGet("ActiveSheet");
        return makeSheet(m_ref, m_ref.workbook->activeSheet());
    }

private:
    void checkGet(const char *property) const
    {
        if (const QString p = m_ref.problem(); !p.isEmpty())
            errors::getFailed(property, "Workbook", p);
    }

    WorkbookRef m_ref;
};

class WorkbooksImpl final : public platform::Workbooks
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
        if (m_instance->hasQuit())
            errors::getFailed("Count", "Workbooks", kQuitReason);
        return long(m_instance->workbooks().size());
    }
    platform::WorkbookHandle item(long index) override
    {
        if (m_instance->hasQuit())
            errors::getFailed("Item", "Workbooks", kQuitReason);
        const long count = long(m_instance->workbooks().size());
        if (index < 1 || index > count)
            errors::getFailed("Item", "Workbooks", outOfRange(index, count, "workbooks"));
        return std::make_shared<WorkbookImpl>(WorkbookRef{m_instance, m_instance->workbooks()[size_t(index - 1)]});
    }
    void Open(const QString &path) override
    {
        check("Open");
        try {
            const auto &ahead = m_instance->openAhead();
            m_instance->workbooks().push_back(ahead ? ahead->open(path, m_instance->whileWaiting)
                                                    : openWorkbookNow(path));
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
        m_instance->closeWorkbooks();
    }

private:
    void check(const char *method) const
    {
        if (m_instance->hasQuit())
            errors::methodFailed(method, "Workbooks", kQuitReason);
    }

    std::shared_ptr<Instance> m_instance;
};

class ApplicationImpl final : public platform::Application
{
public:
    explicit ApplicationImpl(std::shared_ptr<Instance> instance) : m_instance(std::move(instance)) {}

    QString defaultValue() override
    {
        checkGet("Value");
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
        m_instance->setVisible(visible);
    }
    QString Version() override
    {
        checkGet("Version");
        return m_instance->version;
    }
    void Quit() override
    {
        if (m_instance->hasQuit())
            errors::methodFailed("Quit", "Application", kQuitReason);
        m_instance->quit();
    }
    platform::WorkbooksHandle Workbooks() override
    {
        checkGet("Workbooks");
        return std::make_shared<WorkbooksImpl>(m_instance);
    }

private:
    void checkGet(const char *property) const
    {
        if (m_instance->hasQuit())
            errors::getFailed(property, "Application", kQuitReason);
    }
    void checkSet(const char *property) const
    {
        if (m_instance->hasQuit())
            errors::setFailed(property, "Application", kQuitReason);
    }

    std::shared_ptr<Instance> m_instance;
};

} // namespace

platform::ApplicationHandle makeApplicationHandle(std::shared_ptr<Instance> instance)
{
    return std::make_shared<ApplicationImpl>(std::move(instance));
}

} // namespace spreadsheet
