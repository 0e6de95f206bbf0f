/*
 * Turns the xlsx saver's failures, including running out of memory, into core::AutomationError
 * carrying their text. On success it returns the saver's list of problems.
 */
#include "spreadsheet/automation/workbook_saving.h"

#include "spreadsheet/xlsx/xlsx_saver.h"

namespace spreadsheet {

QStringList saveWorkbook(const WorkbookModel &workbook, const QString &path)
{
    try {
        return saveXlsx(workbook, path).all();
    } catch (const SaveFailure &failure) {
        throw core::AutomationError(failure.text());
    } catch (const std::bad_alloc &) {
        throw core::AutomationError(QStringLiteral("not enough memory"));
    }
}

} // namespace spreadsheet
