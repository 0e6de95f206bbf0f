#include "import/import_run.h"

#include "import/spreadsheet_routines.h"
#include "import/globals.h"
#include "core/guarded_procedure.h"
#include "core/mouse_pointer.h"

namespace import {

namespace {

using core::GuardedProcedure;
using core::IfFailed;

// A step that needs a handle an earlier failing step never set is skipped: that step's report
// is the one the user reads, and the run goes on with what does not depend on it.
template <typename T>
T &need(const std::shared_ptr<T> &handle)
{
    if (!handle)
        throw core::StepSkipped();
    return *handle;
}

// The size of a source sheet's used range, for the host's report; nothing is reported when it
// cannot be read, since the step that copies the range goes on without it.
std::pair<long, long> quietSize(core::Range &used)
{
    try {
        return {used.Rows()->count(), used.Columns()->count()};
    } catch (...) {
        return {0, 0};
    }
}

double progressOf(long i, long count)
{
    if (count == 0)
        throw platform::RuntimeFailure(QStringLiteral("Division by zero"));
    return double(i) / double(count) * 100.0;
}

bool pastesAsHtml(core::Application &source) { return leadingNumber(source.Version()) > 12; }

class Run
{
public:
    explicit Run(const ImportContext &c) : m_c(c), g(c.reporter, kImportLocation) {}

    void start()
    {
        ImportHost &host = m_c.host;
        g.step(100, [&] { host.setMousePointer(core::PointerHourglass); });
        if (g.test(102, [&] { return warnIfAnotherImportRuns(m_c.dialogs); }, IfFailed::TakeElse)) {
            host.setMousePointer(core::PointerDefault);
            return;
        }
        if (g.test(104, [&] { return host.listCount() == 0; }, IfFailed::TakeElse)) {
            if (!g.step(284, [&] { message(QStringLiteral("No files added.")); }))
                return;
            g.step(104, [&] { host.setMousePointer(core::PointerDefault); });
            return;
        }
        if (g.test(106, [&] { return host.placesInOneSheet(); }, IfFailed::TakeThen))
            placesInOneSheet();
        else
            sheetPerSourceSheet();
        finish();
    }

private:
    void message(const QString &text)
    {
        m_c.dialogs.messageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::None);
    }

    // Steps shared by both placements for file i, before and after its sheets; the numbers of
    // the two placements differ by `offset` (0 for one sheet, 78 for a sheet per source sheet).
    void beginFile(long i, int offset)
    {
        ImportHost &host = m_c.host;
        g.step(116 + offset, [&] { host.yieldToEvents(); });
        g.step(118 + offset, [&] { host.setMousePointer(core::PointerHourglass); });
        g.step(120 + offset, [&] { host.setProgressValue(progressOf(i, host.listCount())); });
        // The path is cleared first: when the entry cannot be read, the previous file must not be
        // opened (and imported) a second time in its place.
        m_path.clear();
        g.step(122 + offset, [&] { m_path = host.listText(i); });
        g.step(124 + offset, [&] { host.setProgressText(QStringLiteral("Processing: ") + fileNameFromPath(m_path)); });
        g.step(126 + offset, [&] { host.yieldToEvents(); });
        g.step(128 + offset, [&] { m_source = openInNewInstance(m_c.server, m_path); });
        g.step(130 + offset, [&] {
            auto books = need(m_source).Workbooks();
            m_sourceBook = books->item(books->count());
        });
    }

    void endFile(int first)
    {
        g.step(first, [&] { need(m_source).setDisplayAlerts(false); });
        g.step(first + 2, [&] { need(m_source).Workbooks()->Close(); });
        g.step(first + 4, [&] { need(m_source).Quit(); });
        m_sourceBook.reset(); // first + 6
        m_source.reset();     // first + 8
        g.step(first + 10, [&] { m_c.host.setMousePointer(core::PointerHourglass); });
    }

    void placesInOneSheet()
    {
        g.step(108, [&] { m_target = m_c.server.createObject(kExcelClass); });
        g.step(110, [&] { need(m_target).Workbooks()->add(); });
        g.step(112, [&] {
            auto books = need(m_target).Workbooks();
            m_targetBook = books->item(books->count());
        });
        const long n = g.value(114, [&] { return m_c.host.listCount(); }).value_or(0);
        for (long i = 1; i <= n; ++i) {
            if (stopsBefore(i, n))
                break;
            beginFile(i, 0);
            const long sheets = g.value(132, [&] { return need(m_sourceBook).Sheets()->count(); }).value_or(0);
            for (long j = 1; j <= sheets; ++j) {
                g.step(134, [&] { need(m_sourceBook).Sheets()->item(j)->setVisible(true); });
                g.step(136, [&] { need(m_sourceBook).Sheets()->item(j)->Select(); });
                if (g.test(138, [&] { return activeSheetHasNoRows(m_sourceBook); }, IfFailed::TakeElse))
                    continue;
                g.step(140, [&] {
                    auto used = need(m_sourceBook).ActiveSheet()->UsedRange();
                    m_block = quietSize(*used);
                    used->Copy();
                });
                g.step(142, [&] { need(m_target).setDisplayAlerts(false); });
                bool pasted = false;
                if (g.test(144, [&] { return pastesAsHtml(need(m_source)); }, IfFailed::TakeThen))
                    pasted = g.step(146, [&] {
                        requireRoom();
                        need(m_targetBook).ActiveSheet()->PasteSpecial(QStringLiteral("HTML"));
                    });
                else
                    pasted = g.step(148, [&] {
                        requireRoom();
                        need(m_targetBook).ActiveSheet()->Paste();
                    });
                g.step(150, [&] { need(m_target).setDisplayAlerts(true); });
                if (pasted)
                    notePlaced([&] { return need(m_targetBook).ActiveSheet()->name(); });
                // The next block goes after the last used row (or column), wherever the used
                // range starts: an empty block first leaves the rows above it empty.
                bool placed = false;
                if (g.test(152, [&] { return m_c.host.placesTopToBottom(); }, IfFailed::TakeThen)) {
                    placed = g.step(154, [&] {
                        auto sheet = need(m_targetBook).ActiveSheet();
                        auto used = sheet->UsedRange();
                        sheet->Cells(used->Row() + used->Rows()->count(), 1)->Select();
                    });
                } else {
                    placed = g.step(156, [&] {
                        auto sheet = need(m_targetBook).ActiveSheet();
                        auto used = sheet->UsedRange();
                        sheet->Cells(1, used->Column() + used->Columns()->count())->Select();
                    });
                }
                // Where the next block would go is unknown or off the sheet: pasting at the
                // selected cell would overwrite the block just placed.
                m_noRoom = m_noRoom || !placed;
            }
            endFile(160);
        }
        g.step(174, [&] { need(m_targetBook).ActiveSheet()->Range(QStringLiteral("A1"))->Select(); });
        g.step(176, [&] { need(m_target).setVisible(true); });
    }

    void sheetPerSourceSheet()
    {
        g.step(178, [&] { m_target = m_c.server.createObject(kExcelClass); });
        g.step(180, [&] { need(m_target).Workbooks()->add(); });
        g.step(182, [&] {
            auto books = need(m_target).Workbooks();
            m_targetBook = books->item(books->count());
        });
        const long placeholders = g.value(184, [&] { return need(m_targetBook).Sheets()->count(); }).value_or(0);
        for (long k = 1; k <= placeholders; ++k)
            g.step(186, [&] { need(m_targetBook).Sheets()->item(k)->setName(placeholderName(k)); });
        g.step(190, [&] { uniqueSheetName(QString(), m_targetBook, NameCounter::Reset); });

        const long n = g.value(192, [&] { return m_c.host.listCount(); }).value_or(0);
        for (long i = 1; i <= n; ++i) {
            if (stopsBefore(i, n))
                break;
            beginFile(i, 78);
            const long sheets = g.value(210, [&] { return need(m_sourceBook).Sheets()->count(); }).value_or(0);
            for (long j = 1; j <= sheets; ++j) {
                g.step(212, [&] { need(m_sourceBook).Sheets()->item(j)->setVisible(true); });
                g.step(214, [&] { need(m_sourceBook).Sheets()->item(j)->Select(); });
                g.step(216, [&] {
                    auto used = need(m_sourceBook).ActiveSheet()->UsedRange();
                    m_block = quietSize(*used);
                    used->Copy();
                });
                g.step(218, [&] { m_sourceSheetName = need(m_sourceBook).ActiveSheet()->name(); });
                g.step(220, [&] { need(m_target).setDisplayAlerts(false); });
                g.step(222, [&] {
                    auto targetSheets = need(m_targetBook).Sheets();
                    targetSheets->add(targetSheets->item(targetSheets->count()));
                });
                bool pasted = false;
                if (g.test(224, [&] { return pastesAsHtml(need(m_source)); }, IfFailed::TakeThen))
                    pasted = g.step(226, [&] { need(m_targetBook).ActiveSheet()->PasteSpecial(QStringLiteral("HTML")); });
                else
                    pasted = g.step(228, [&] { need(m_targetBook).ActiveSheet()->Paste(); });
                g.step(230, [&] { m_newSheetName = uniqueSheetName(m_sourceSheetName, m_targetBook, NameCounter::Keep); });
                g.step(234, [&] { need(m_targetBook).ActiveSheet()->setName(m_newSheetName); });
                g.step(236, [&] { need(m_targetBook).ActiveSheet()->Range(QStringLiteral("A1"))->Select(); });
                g.step(238, [&] { need(m_target).setDisplayAlerts(true); });
                if (pasted)
                    notePlaced([&] { return need(m_targetBook).ActiveSheet()->name(); });
            }
            endFile(242);
        }

        g.step(256, [&] { need(m_target).setDisplayAlerts(false); });
        const long last = g.value(258, [&] { return need(m_targetBook).Sheets()->count(); }).value_or(0);
        for (long p = last; p >= 1; --p) {
            const long top = g.value(260, [&] { return need(m_targetBook).Sheets()->count(); }).value_or(0);
            // Sheet p goes when it has the name of placeholder 1 to `top`. Its name is read once
            // and its number taken from it: comparing it with each placeholder name in turn made
            // a workbook of 20,000 sheets take minutes.
            if (!g.test(262, [&] { return isPlaceholderName(need(m_targetBook).Sheets()->item(p)->name(), top); },
                        IfFailed::TakeThen))
                continue;
            // A workbook keeps one sheet: when nothing was imported, the last placeholder stays
            // as the workbook's one empty sheet under the name a new sheet has.
            g.step(264, [&] {
                auto sheets = need(m_targetBook).Sheets();
                if (sheets->count() == 1)
                    sheets->item(p)->setName(QStringLiteral("Sheet1"));
                else
                    sheets->item(p)->Delete();
            });
        }
        g.step(270, [&] { need(m_target).setDisplayAlerts(true); });
        g.step(272, [&] { need(m_targetBook).Sheets()->item(1)->Select(); });
        g.step(274, [&] { need(m_target).setVisible(true); });
    }

    // A block is pasted only where it overwrites nothing placed before.
    void requireRoom() const
    {
        if (m_noRoom)
            throw platform::RuntimeFailure(
                QStringLiteral("There is no room left on the sheet for this block: it would overwrite a block placed "
                               "before"));
    }

    // Tells the host where the block just pasted went, as far as that can be read.
    template <typename SheetName>
    void notePlaced(SheetName &&sheetName)
    {
        QString sheet;
        try {
            sheet = sheetName();
        } catch (...) {
            // The report names no sheet; the run itself goes on as before.
        }
        m_c.host.sheetPlaced(sheet, m_block.first, m_block.second);
        m_block = {0, 0};
    }

    // True when the user asked to stop before file i of n (never before the first): the files
    // from i on are left, and the run goes on to show what it imported.
    bool stopsBefore(long i, long n)
    {
        if (i == 1 || !m_c.host.stopRequested())
            return false;
        m_filesLeft = n - i + 1;
        m_files = n;
        return true;
    }

    static QString placeholderName(long k) { return kPlaceholderPrefix + QString::number(k); }

    // Whether `name` is placeholderName(k) for some k from 1 to `last`.
    static bool isPlaceholderName(const QString &name, long last)
    {
        if (!name.startsWith(kPlaceholderPrefix))
            return false;
        const QStringView digits = QStringView(name).mid(kPlaceholderPrefix.size());
        bool ok = false;
        const long k = digits.toLong(&ok);
        return ok && k >= 1 && k <= last && QString::number(k) == digits;
    }

    static inline const QString kPlaceholderPrefix = QStringLiteral("Temp Sheet xx");

    void finish()
    {
        ImportHost &host = m_c.host;
        g.step(276, [&] { host.setMousePointer(core::PointerDefault); });
        g.step(278, [&] { host.setProgressValue(0); });
        g.step(280, [&] { host.setProgressText(QStringLiteral("Progress Bar")); });
        g.step(282, [&] {
            message(m_filesLeft == 0 ? QStringLiteral("Done.")
                                     : QStringLiteral("Stopped. %1 of %2 files were left out; the workbook holds the "
                                                      "files imported before.")
                                           .arg(m_filesLeft)
                                           .arg(m_files));
        });
    }

    const ImportContext &m_c;
    GuardedProcedure g;
    core::ApplicationHandle m_target;
    core::WorkbookHandle m_targetBook;
    core::ApplicationHandle m_source;
    core::WorkbookHandle m_sourceBook;
    QString m_path;
    QString m_sourceSheetName;
    QString m_newSheetName;
    bool m_noRoom = false;
    std::pair<long, long> m_block{0, 0}; // rows and columns of the block being copied
    long m_filesLeft = 0; // files not imported because the user stopped the run
    long m_files = 0;
    ImportRunMark m_mark;
};

} // namespace

void runImport(const ImportContext &context)
{
    Run(context).start();
}

} // namespace import
