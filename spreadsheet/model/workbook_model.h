#pragma once
// A workbook: its name (Book1, Book2, ... in the order the process creates them), its sheets in
// workbook order and which one is active. Sheets are shared pointers so that a handle or a window
// can still read a sheet that was deleted meanwhile; `isDeleted` tells.
//
// Thread rules: a workbook belongs to one thread at a time. A worker that opens a file builds its
// workbook alone and hands it over whole; from then on only the user-interface thread touches it.
// Default names come from a process-wide counter that any thread may advance.

#include "spreadsheet/model/sheet_model.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace spreadsheet {

// Something the user should know about how a file became this workbook: what its reader kept in
// a form other than the page's (rows a page's styles hid, kept as hidden rows) or had to leave
// out. `lostContent` tells the two apart: only a loss fails a command-line run.
struct OpenNote
{
    QString text;
    bool lostContent = false;
};

class WorkbookModel;

// About how many bytes `workbook` takes in memory: its cells and their texts, its merged areas.
std::uint64_t approximateBytes(const WorkbookModel &workbook);

class WorkbookModel
{
public:
    explicit WorkbookModel(QString name);

    // The next default workbook name of this process: Book1, Book2, ...
    static QString nextBookName();

    const QString &name() const { return m_name; }
    bool isClosed() const { return m_closed; }
    void markClosed() { m_closed = true; }

    int sheetCount() const { return int(m_sheets.size()); }
    const std::shared_ptr<SheetModel> &sheet(int index) const { return m_sheets[size_t(index)]; }
    // The position of `sheet`, or -1 when it is not (or no longer) in this workbook.
    int indexOf(const SheetModel *sheet) const;

    int activeIndex() const { return m_active; }
    std::shared_ptr<SheetModel> activeSheet() const { return m_sheets[size_t(m_active)]; }
    void activate(int index) { m_active = index; }

    // Inserts a new sheet at `position` and returns it; it does not become active by itself.
    std::shared_ptr<SheetModel> insertSheet(int position, const QString &name,
                                            SheetKind kind = SheetKind::Worksheet);
    void removeSheet(int index);
    // Gives the sheet at `index` the name `name`; the caller checks the name's rules first.
    void renameSheet(int index, const QString &name);

    // The rules every workbook keeps: at least one sheet stays visible, and the active sheet is
    // a visible one whenever there is one.
    int visibleSheetCount() const;
    // Whether the sheet at `index` is the only visible one, which can be neither hidden nor removed.
    bool isLastVisible(int index) const;
    // Hides or shows the sheet at `index`; hiding the active sheet activates the first visible one.
    // The caller checks isLastVisible first.
    void setSheetHidden(int index, bool hidden);
    // Activates the sheet at `index` when it is there and visible, else the first visible sheet.
    void activateVisible(int index);

    // Whether a sheet other than `except` has `name`, as names are compared (sheet_names.h).
    // One look-up, whatever the number of sheets.
    bool nameTaken(const QString &name, const SheetModel *except = nullptr) const;
    // The name a new sheet gets, as spreadsheet applications name them: "SheetN" from a counter
    // of this workbook that never goes back (so a sheet renamed or removed does not give its
    // number again), skipping names some sheet already has.
    QString nextDefaultSheetName();

    // What opening the file that became this workbook has to tell, in the order it was found.
    const std::vector<OpenNote> &openNotes() const { return m_openNotes; }
    void addOpenNote(OpenNote note) { m_openNotes.push_back(std::move(note)); }

private:
    void renumberFrom(int index);
    void countName(const QString &name, int change);

    QString m_name;
    std::vector<std::shared_ptr<SheetModel>> m_sheets;
    int m_active = 0;
    bool m_closed = false;
    int m_defaultSheetNumber = 0; // the N of the last default name given
    // How many sheets have each name, by folded name: a workbook of 20,000 sheets asks whether a
    // name is taken once for every sheet it adds, and going through all sheets each time would
    // make building it quadratic.
    QHash<QString, int> m_nameCounts;
    std::vector<OpenNote> m_openNotes;
};

} // namespace spreadsheet
