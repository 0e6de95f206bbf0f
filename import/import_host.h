#pragma once
// What the import run reads from and writes to the window that started it. The main window and
// the command line each implement it, so the run itself knows no widgets.

#include <QString>

namespace import {

class ImportHost
{
public:
    virtual ~ImportHost() = default;

    // The file list, read when the run reaches it. Positions are 1-based; reading a position
    // that no longer exists fails.
    virtual long listCount() = 0;
    virtual QString listText(long position) = 0;

    // The import options: one sheet (else a sheet per source sheet), and top to bottom (else
    // left to right).
    virtual bool placesInOneSheet() = 0;
    virtual bool placesTopToBottom() = 0;

    virtual void setMousePointer(int pointer) = 0;
    virtual void setProgressValue(double value) = 0;
    virtual void setProgressText(const QString &text) = 0;
    // Lets the event loop run: the window repaints and other commands may run meanwhile.
    virtual void yieldToEvents() = 0;
    // Whether the user asked the run to stop; asked before each file after the first, so a run
    // stops after the file it is on and keeps what it imported.
    virtual bool stopRequested() { return false; }
    // A sheet of the file the run is on was placed on the target sheet `sheet`, as a block of
    // `rows` × `columns` cells (0 × 0 when its size could not be read). For reports.
    virtual void sheetPlaced(const QString &sheet, long rows, long columns)
    {
        (void)sheet, (void)rows, (void)columns;
    }
};

} // namespace import
