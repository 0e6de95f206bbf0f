/*
 * Decorators around each automation interface forward every call to the wrapped object after
 * logging the member's name in one shared CallLog. Each handle a wrapper returns is wrapped as
 * well, so calls anywhere in the object tree, from the application down to rows and columns, go
 * through the same log. CallLog::record appends the name, raises that member's count, and throws
 * AutomationError if a failure is set for that call number or for every call. Since the record
 * comes first, a failed call never reaches the real object. FaultyServer owns the log and every
 * wrapper holds a reference to it, so the server must outlive them.
 */
#pragma once
// Wraps a real automation server so that tests can make any member fail at its Nth call and can
// read back every call made, in order: "Workbooks.Open", "Sheet.PasteSpecial", ...

#include "core/automation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace testing_fakes {

// Keeps the ordered list of calls, a per-member count, and the failures to inject, keyed by member
// name and call number.
class CallLog
{
public:
    // Makes the `nth` call (1-based) of `member` fail with `description`.
    void failAt(const QString &member, int nth, const QString &description = QString())
    {
        // Setting the same member and number again replaces the earlier description. Without one,
        // the text is "<member> failed (injected)".
        m_failures[{member, nth}] = description.isEmpty() ? member + QStringLiteral(" failed (injected)") : description;
    }
    void failAlways(const QString &member, const QString &description = QString())
    {
        m_always[member] = description.isEmpty() ? member + QStringLiteral(" failed (injected)") : description;
    }
    void record(const QString &member)
    {
        calls << member;
        // The call is logged and counted even when it then throws, so calls and count() include
        // failed calls. Example: after failAt("Sheets.item", 2), the first call passes, the second
        // throws and the third passes.
        const int nth = ++m_counts[member];
        // The failure for this call number is checked before the always-failure, so its
        // description wins when both are set.
        if (auto it = m_failures.find({member, nth}); it != m_failures.end())
            throw core::AutomationError(it->second);
        if (auto it = m_always.find(member); it != m_always.end())
            throw core::AutomationError(it->second);
    }
    int count(const QString &member) const
    {
        // Uses find rather than operator[], so asking about a member never called gives 0 without
        // adding an entry.
        auto it = m_counts.find(member);
        return it == m_counts.end() ? 0 : it->second;
    }

    QStringList calls;
    // Runs after a file was opened, so that a test can shape the opened workbook.
    std::function<void(const QString &path)> afterOpen;

private:
    std::map<std::pair<QString, int>, QString> m_failures;
    std::map<QString, QString> m_always;
    std::map<QString, int> m_counts;
};

class FaultyLines : public core::Lines
{
public:
    // Takes the inner handle by move and the log by reference.
    FaultyLines(core::LinesHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    long count() override
    {
        m_log.record("Lines.count");
        return m_inner->count();
    }

private:
    core::LinesHandle m_inner;
    CallLog &m_log;
};

class FaultyRange : public core::Range
{
public:
    FaultyRange(core::RangeHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    // With the comma operator, record runs first; if it throws, the inner Copy is never called.
    void Copy() override { m_log.record("Range.Copy"), m_inner->Copy(); }
    void Select() override { m_log.record("Range.Select"), m_inner->Select(); }
    core::LinesHandle Rows() override
    {
        m_log.record("Range.Rows");
        // The returned lines are wrapped too, so their count calls are also logged.
        return std::make_shared<FaultyLines>(m_inner->Rows(), m_log);
    }
    core::LinesHandle Columns() override
    {
        m_log.record("Range.Columns");
        return std::make_shared<FaultyLines>(m_inner->Columns(), m_log);
    }
    // The comma expression yields the inner value once the call has been recorded.
    long Row() override { return m_log.record("Range.Row"), m_inner->Row(); }
    long Column() override { return m_log.record("Range.Column"), m_inner->Column(); }

private:
    core::RangeHandle m_inner;
    CallLog &m_log;
};

class FaultySheet : public core::Sheet
{
public:
    FaultySheet(core::SheetHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    // Exposes the unwrapped sheet so that FaultySheets::add can pass the inner collection a handle
    // it produced itself.
    const core::SheetHandle &inner() const { return m_inner; }

    void setVisible(bool visible) override { m_log.record("Sheet.Visible"), m_inner->setVisible(visible); }
    void Select() override { m_log.record("Sheet.Select"), m_inner->Select(); }
    QString name() override
    {
        m_log.record("Sheet.name");
        return m_inner->name();
    }
    void setName(const QString &name) override { m_log.record("Sheet.setName"), m_inner->setName(name); }
    core::RangeHandle UsedRange() override { return range("Sheet.UsedRange", [&] { return m_inner->UsedRange(); }); }
    core::LinesHandle Rows() override
    {
        m_log.record("Sheet.Rows");
        return std::make_shared<FaultyLines>(m_inner->Rows(), m_log);
    }
    core::RangeHandle Cells(long row, long column) override
    {
        // The lambda captures row and column by reference; range calls it before returning, so
        // those references are still valid.
        return range("Sheet.Cells", [&] { return m_inner->Cells(row, column); });
    }
    core::RangeHandle Range(const QString &reference) override
    {
        return range("Sheet.Range", [&] { return m_inner->Range(reference); });
    }
    void Paste() override { m_log.record("Sheet.Paste"), m_inner->Paste(); }
    void PasteSpecial(const QString &format) override
    {
        m_log.record("Sheet.PasteSpecial"), m_inner->PasteSpecial(format);
    }
    void Delete() override { m_log.record("Sheet.Delete"), m_inner->Delete(); }

private:
    // Logs the member, then fetches through get, so an injected failure stops the inner lookup.
    // The range that comes back is wrapped to log its own calls.
    template <typename Get>
    core::RangeHandle range(const char *member, Get get)
    {
        m_log.record(member);
        return std::make_shared<FaultyRange>(get(), m_log);
    }
    core::SheetHandle m_inner;
    CallLog &m_log;
};

class FaultySheets : public core::Sheets
{
public:
    FaultySheets(core::SheetsHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    long count() override
    {
        m_log.record("Sheets.count");
        return m_inner->count();
    }
    core::SheetHandle item(long index) override
    {
        m_log.record("Sheets.item");
        return std::make_shared<FaultySheet>(m_inner->item(index), m_log);
    }
    bool contains(const QString &name) override
    {
        m_log.record("Sheets.contains");
        return m_inner->contains(name);
    }
    void add(const core::SheetHandle &after) override
    {
        m_log.record("Sheets.add");
        // A wrapped sheet is unwrapped, so the inner collection receives the handle its own item()
        // gave out. Any other handle is passed on unchanged.
        const auto *wrapped = dynamic_cast<const FaultySheet *>(after.get());
        m_inner->add(wrapped ? wrapped->inner() : after);
    }

private:
    core::SheetsHandle m_inner;
    CallLog &m_log;
};

class FaultyWorkbook : public core::Workbook
{
public:
    FaultyWorkbook(core::WorkbookHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    core::SheetsHandle Sheets() override
    {
        m_log.record("Workbook.Sheets");
        // Each call makes a new wrapper, so two calls give different wrapper objects around the
        // same inner sheets.
        return std::make_shared<FaultySheets>(m_inner->Sheets(), m_log);
    }
    core::SheetHandle ActiveSheet() override
    {
        m_log.record("Workbook.ActiveSheet");
        return std::make_shared<FaultySheet>(m_inner->ActiveSheet(), m_log);
    }

private:
    core::WorkbookHandle m_inner;
    CallLog &m_log;
};

class FaultyWorkbooks : public core::Workbooks
{
public:
    FaultyWorkbooks(core::WorkbooksHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    void add() override { m_log.record("Workbooks.add"), m_inner->add(); }
    long count() override
    {
        m_log.record("Workbooks.count");
        return m_inner->count();
    }
    core::WorkbookHandle item(long index) override
    {
        m_log.record("Workbooks.item");
        return std::make_shared<FaultyWorkbook>(m_inner->item(index), m_log);
    }
    void Open(const QString &path) override
    {
        m_log.record("Workbooks.Open");
        m_inner->Open(path);
        // Runs only after both the record and the inner Open have returned, so a failed open skips
        // it.
        if (m_log.afterOpen)
            m_log.afterOpen(path);
    }
    void Close() override { m_log.record("Workbooks.Close"), m_inner->Close(); }

private:
    core::WorkbooksHandle m_inner;
    CallLog &m_log;
};

class FaultyApplication : public core::Application
{
public:
    FaultyApplication(core::ApplicationHandle inner, CallLog &log) : m_inner(std::move(inner)), m_log(log) {}
    QString defaultValue() override
    {
        m_log.record("Application.Value");
        return m_inner->defaultValue();
    }
    void setDisplayAlerts(bool on) override
    {
        // Each value logs a separate name, so a test can check the order of switching alerts off
        // and on and fail just one of them.
        m_log.record(on ? "Application.DisplayAlerts=True" : "Application.DisplayAlerts=False");
        m_inner->setDisplayAlerts(on);
    }
    void setVisible(bool visible) override { m_log.record("Application.Visible"), m_inner->setVisible(visible); }
    QString Version() override
    {
        m_log.record("Application.Version");
        return m_inner->Version();
    }
    void Quit() override { m_log.record("Application.Quit"), m_inner->Quit(); }
    core::WorkbooksHandle Workbooks() override
    {
        m_log.record("Application.Workbooks");
        return std::make_shared<FaultyWorkbooks>(m_inner->Workbooks(), m_log);
    }

private:
    core::ApplicationHandle m_inner;
    CallLog &m_log;
};

class FaultyServer : public core::AutomationServer
{
public:
    // Holds the inner server by reference; it must outlive this wrapper.
    explicit FaultyServer(core::AutomationServer &inner) : m_inner(inner) {}
    core::ApplicationHandle createObject(const QString &className) override
    {
        // Recorded before the object is created, so an injected failure keeps the inner server
        // from being asked.
        log.record("CreateObject");
        return std::make_shared<FaultyApplication>(m_inner.createObject(className), log);
    }
    core::ApplicationHandle getObject(const QString &className) override
    {
        log.record("GetObject");
        return std::make_shared<FaultyApplication>(m_inner.getObject(className), log);
    }

    // Every wrapper made from this server points at this log, so one list holds the whole run's
    // calls.
    CallLog log;

private:
    core::AutomationServer &m_inner;
};

} // namespace testing_fakes
