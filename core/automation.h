#pragma once
// The spreadsheet application as the import sees it: typed interfaces for exactly the automation
// members the import needs. Every member may fail; a failure is an AutomationError whose text is
// what the user reads in the error report, so it names the member and the reason.
//
// Handles are shared pointers. A handle keeps the object it names reachable, but not alive in the
// spreadsheet's sense: after Quit, Workbooks.Close or Delete, calls through an older handle fail.

#include "platform/failure.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

namespace core {

class AutomationError : public platform::Failure
{
public:
    explicit AutomationError(const QString &description) : platform::Failure(platform::FailureKind::Automation, description) {}
    QString description() const { return text(); }
};

class Application;
class Workbooks;
class Workbook;
class Sheets;
class Sheet;
class Range;
class Lines;

using ApplicationHandle = std::shared_ptr<Application>;
using WorkbooksHandle = std::shared_ptr<Workbooks>;
using WorkbookHandle = std::shared_ptr<Workbook>;
using SheetsHandle = std::shared_ptr<Sheets>;
using SheetHandle = std::shared_ptr<Sheet>;
using RangeHandle = std::shared_ptr<Range>;
using LinesHandle = std::shared_ptr<Lines>;

// The rows or the columns of a sheet or a range.
class Lines
{
public:
    virtual ~Lines() = default;
    virtual long count() = 0;
};

class Range
{
public:
    virtual ~Range() = default;
    // Puts the block on the spreadsheet application's clipboard, where any instance can paste it.
    virtual void Copy() = 0;
    // Makes the range's top-left cell the selected cell of its sheet.
    virtual void Select() = 0;
    virtual LinesHandle Rows() = 0;
    virtual LinesHandle Columns() = 0;
    // The 1-based row and column of the range's top-left cell.
    virtual long Row() = 0;
    virtual long Column() = 0;
};

class Sheet
{
public:
    virtual ~Sheet() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void Select() = 0;
    virtual QString name() = 0;
    virtual void setName(const QString &name) = 0;
    virtual RangeHandle UsedRange() = 0;
    // Fails for a sheet that has no rows (a chart sheet).
    virtual LinesHandle Rows() = 0;
    virtual RangeHandle Cells(long row, long column) = 0;
    virtual RangeHandle Range(const QString &reference) = 0;
    virtual void Paste() = 0;
    virtual void PasteSpecial(const QString &format) = 0;
    virtual void Delete() = 0;
};

class Sheets
{
public:
    virtual ~Sheets() = default;
    virtual long count() = 0;
    virtual SheetHandle item(long index) = 0;
    // Whether a sheet has `name`, as the workbook compares names when it names a sheet (letter
    // case folded): a name it says no to is one a sheet can take.
    virtual bool contains(const QString &name) = 0;
    // Adds a sheet right after `after`; the new sheet becomes the active one.
    virtual void add(const SheetHandle &after) = 0;
};

class Workbook
{
public:
    virtual ~Workbook() = default;
    virtual SheetsHandle Sheets() = 0;
    virtual SheetHandle ActiveSheet() = 0;
};

class Workbooks
{
public:
    virtual ~Workbooks() = default;
    virtual void add() = 0;
    virtual long count() = 0;
    virtual WorkbookHandle item(long index) = 0;
    virtual void Open(const QString &path) = 0;
    // Closes every workbook of the instance without asking to save.
    virtual void Close() = 0;
};

class Application
{
public:
    virtual ~Application() = default;
    // The application's default member: "Microsoft Excel" for a running instance.
    virtual QString defaultValue() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual QString Version() = 0;
    virtual void Quit() = 0;
    virtual WorkbooksHandle Workbooks() = 0;
};

// Creates and finds application instances by class name, as the platform's object broker does.
class AutomationServer
{
public:
    virtual ~AutomationServer() = default;
    // A new, separate, hidden instance with no workbook open.
    virtual ApplicationHandle createObject(const QString &className) = 0;
    // A running instance; fails when none is running.
    virtual ApplicationHandle getObject(const QString &className) = 0;
};

} // namespace core
