/*
 * Implements the Sheet, Range and Lines automation objects. Sheet and range handles hold a
 * SheetRef (instance, workbook, sheet) and pass its problem to errors::require before each member.
 * The sheet's position is looked up from its pointer on each use, so a handle keeps naming the
 * same sheet after others are added or removed. Copy puts a Block of the range on the Clipboard
 * singleton, and Paste reads it back in at a sheet's selected cell. Lines carry only a count fixed
 * when they are made. sheetRefOf lets the Sheets collection recover the model behind a sheet
 * handle.
 */
#include "spreadsheet/automation/sheet_handles.h"

#include "spreadsheet/automation/automation_errors.h"
#include "spreadsheet/automation/clipboard.h"
#include "spreadsheet/model/references.h"
#include "spreadsheet/model/sheet_names.h"

namespace spreadsheet {

namespace {

// Shared by hiding and deleting, the two ways a sheet could stop being visible.
const QString kLastVisibleReason = QStringLiteral("a workbook must keep at least one visible sheet");

// A count taken when the handle is made. It holds no ref and checks nothing.
class LinesImpl final : public core::Lines
{
public:
    explicit LinesImpl(long count) : m_count(count) {}
    long count() override { return m_count; }

private:
    long m_count;
};

class RangeImpl final : public core::Range
{
public:
    // `area` is in the model's 0-based cells; Row and Column add one for automation.
    RangeImpl(SheetRef ref, CellRect area) : m_ref(std::move(ref)), m_area(area) {}

    void Copy() override
    {
        check("Copy");
        // The copy is taken at once and reports progress through the instance's waiting hook.
        Block block = copyBlock(*m_ref.sheet, m_area, keepAlive(*m_ref.instance));
        // The origin records the workbook name, the sheet name and the workbook's sheet count at
        // copy time.
        block.origin = {m_ref.workbook->name(), m_ref.sheet->name(), m_ref.workbook->sheetCount()};
        // Replaces whatever the clipboard held with one shared, unmodifiable block.
        Clipboard::instance().set(std::make_shared<const Block>(std::move(block)));
    }
    void Select() override
    {
        check("Select");
        // Only the top-left cell becomes the selection, which is where a later Paste on this sheet
        // puts its block.
        m_ref.sheet->select(m_area.top, m_area.left);
    }
    core::LinesHandle Rows() override
    {
        checkGet("Rows");
        return std::make_shared<LinesImpl>(m_area.rowCount());
    }
    core::LinesHandle Columns() override
    {
        checkGet("Columns");
        return std::make_shared<LinesImpl>(m_area.columnCount());
    }
    long Row() override
    {
        checkGet("Row");
        // An area whose top is model row 4 reports Row 5.
        return m_area.top + 1;
    }
    long Column() override
    {
        checkGet("Column");
        return m_area.left + 1;
    }

private:
    void check(const char *method) const { errors::require(m_ref.problem(), errors::Access::Call, method, "Range"); }
    void checkGet(const char *property) const { errors::require(m_ref.problem(), errors::Access::Get, property, "Range"); }

    SheetRef m_ref;
    CellRect m_area;
};

class SheetImpl final : public core::Sheet
{
public:
    explicit SheetImpl(SheetRef ref) : m_ref(std::move(ref)) {}

    const SheetRef &ref() const { return m_ref; }

    void setVisible(bool visible) override
    {
        checkSet("Visible");
        // Hiding the last visible sheet is refused, while showing a sheet is always allowed.
        if (!visible && m_ref.workbook->isLastVisible(m_ref.index()))
            errors::setFailed("Visible", m_ref.className(), kLastVisibleReason);
        m_ref.workbook->setSheetHidden(m_ref.index(), !visible);
    }
    void Select() override
    {
        check("Select");
        // A hidden sheet cannot become the active one.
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
        // Validity is checked before uniqueness. The uniqueness check leaves out this sheet, so
        // renaming a sheet to its own name passes.
        if (const QString p = sheetNameProblem(name); !p.isEmpty())
            errors::setFailed("Name", m_ref.className(), p);
        if (m_ref.workbook->nameTaken(name, m_ref.sheet.get()))
            errors::setFailed("Name", m_ref.className(), QStringLiteral("a sheet with this name already exists"));
        m_ref.workbook->renameSheet(m_ref.index(), name);
    }
    core::RangeHandle UsedRange() override
    {
        checkGet("UsedRange");
        requireCells("UsedRange");
        // A sheet with no used area yields a default-constructed CellRect.
        return std::make_shared<RangeImpl>(m_ref, m_ref.sheet->usedArea().value_or(CellRect{}));
    }
    core::LinesHandle Rows() override
    {
        checkGet("Rows");
        requireCells("Rows");
        // A worksheet always reports kMaxRows rows, whatever it holds.
        return std::make_shared<LinesImpl>(kMaxRows);
    }
    core::RangeHandle Cells(long row, long column) override
    {
        checkGet("Cells");
        requireCells("Cells");
        // Both values are 1-based and inclusive, so Cells(1, 1) becomes the single-cell rect {0,
        // 0, 0, 0}.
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
    core::RangeHandle Range(const QString &reference) override
    {
        checkGet("Range");
        requireCells("Range");
        // Empty when the text cannot be read as a cell reference.
        const auto area = parseA1(reference);
        if (!area)
            errors::getFailed("Range", m_ref.className(),
                              QStringLiteral("\"%1\" is not a cell reference").arg(reference));
        return std::make_shared<RangeImpl>(m_ref, *area);
    }
    void Paste() override { paste("Paste"); }
    void PasteSpecial(const QString &format) override
    {
        // Only the format HTML, in any case, pastes. For any other format the sheet's own problem
        // is checked first, so a deleted sheet reports that rather than the format.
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
        // Deleting the last visible sheet is refused.
        if (m_ref.workbook->isLastVisible(m_ref.index()))
            errors::methodFailed("Delete", m_ref.className(), kLastVisibleReason);
        m_ref.workbook->removeSheet(m_ref.index());
    }

private:
    void paste(const char *method)
    {
        check(method);
        // Passes true so a chart sheet is reported as a failed method rather than a failed get.
        requireCells(method, true);
        const auto block = Clipboard::instance().block();
        if (!block)
            errors::methodFailed(method, m_ref.className(), QStringLiteral("the clipboard is empty"));
        // The block's top-left cell lands on the selected cell.
        const auto [row, column] = m_ref.sheet->selectedCell();
        // The message names the target cell in letters and the last column through columnLetters,
        // which takes a 0-based column; hence kMaxColumns - 1.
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
        // The paste reports progress through the instance's waiting hook.
        pasteBlock(*m_ref.sheet, *block, row, column, keepAlive(*m_ref.instance));
    }
    void requireCells(const char *member, bool isMethod = false) const
    {
        // Worksheets pass; for a chart sheet the failure is reported under the class Chart.
        if (m_ref.sheet->kind() != SheetKind::Chart)
            return;
        const QString reason = QStringLiteral("a chart sheet has no cells");
        if (isMethod)
            errors::methodFailed(member, "Chart", reason);
        errors::getFailed(member, "Chart", reason);
    }
    void check(const char *method) const { errors::require(m_ref.problem(), errors::Access::Call, method, m_ref.className()); }
    void checkGet(const char *property) const { errors::require(m_ref.problem(), errors::Access::Get, property, m_ref.className()); }
    void checkSet(const char *property) const { errors::require(m_ref.problem(), errors::Access::Set, property, m_ref.className()); }

    SheetRef m_ref;
};

} // namespace

core::SheetHandle makeSheet(const WorkbookRef &ref, std::shared_ptr<SheetModel> sheet)
{
    return std::make_shared<SheetImpl>(SheetRef{ref, std::move(sheet)});
}

const SheetRef *sheetRefOf(const core::SheetHandle &handle)
{
    // Null for any handle not built by makeSheet here.
    const auto *sheet = dynamic_cast<const SheetImpl *>(handle.get());
    return sheet ? &sheet->ref() : nullptr;
}

} // namespace spreadsheet
