#include "import/spreadsheet_routines.h"

#include "core/guarded_procedure.h"

namespace import {

namespace {

// Counts the name collisions of one sheet-per-file run; shared by nested runs, as one module
// variable would be.
std::uint8_t SheetNameCounter = 0;

} // namespace

bool warnIfAnotherImportRuns(platform::Dialogs &dialogs)
{
    if (!ImportRunMark::anotherRunGoing())
        return false;
    const QString text = QStringLiteral("Another import is still running. Starting this one now would mix the files "
                                        "of both into each other's progress.\r\n\r\n"
                                        "Would you like to proceed anyway?");
    return dialogs.messageBox(text, platform::MessageButtons::YesNo, platform::MessageIcon::None)
        == platform::MessageAnswer::No;
}

core::ApplicationHandle openInNewInstance(core::AutomationServer &server, const QString &path)
{
    auto instance = server.createObject(kExcelClass);
    instance->setDisplayAlerts(false);
    instance->Workbooks()->Open(path);
    return instance;
}

bool sheetNameExists(const core::WorkbookHandle &workbook, const QString &name)
{
    // The workbook's own comparison: "data" is taken when "Data" is there, as renaming a sheet
    // to it would fail. One look-up, not a pass over every sheet.
    return workbook->Sheets()->contains(name);
}

bool activeSheetHasNoRows(const core::WorkbookHandle &workbook)
{
    try {
        const long rows = workbook->ActiveSheet()->Rows()->count();
        if (rows < INT32_MIN || rows > INT32_MAX)
            return true;
    } catch (...) {
        return true;
    }
    return false;
}

QString uniqueSheetName(const QString &wanted, const core::WorkbookHandle &workbook, NameCounter counter)
{
    if (counter == NameCounter::Reset) {
        SheetNameCounter = 0;
        return {};
    }
    QString name = wanted;
    for (const char *removed : {"[", "]", "/", "\\", "?", ":", "*"})
        name.remove(QLatin1String(removed));
    // 28 characters, never half of one: a name cut inside a character pair would be written
    // as another name.
    name = name.left(name.size() > 28 && name[27].isHighSurrogate() ? 27 : 28);
    while (sheetNameExists(workbook, name)) {
        if (SheetNameCounter == 255)
            throw platform::RuntimeFailure(QStringLiteral("Overflow"));
        ++SheetNameCounter;
        name += QString::number(SheetNameCounter);
    }
    return name;
}

std::uint8_t sheetNameCounter() { return SheetNameCounter; }

} // namespace import
