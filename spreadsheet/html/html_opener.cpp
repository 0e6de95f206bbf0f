#include "spreadsheet/html/html_opener.h"

#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/memory.h"
#include "spreadsheet/model/disposer.h"
#include "spreadsheet/html/html_sheet_builder.h"
#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/html_document.h"
#include "spreadsheet/html/table_grid.h"
#include "spreadsheet/html/set_files.h"
#include "spreadsheet/html/set_members.h"
#include "spreadsheet/html/single_file_page.h"
#include "spreadsheet/model/sheet_names.h"
#include "spreadsheet/html/text_decoding.h"
#include "spreadsheet/html/web_page_set.h"

#include <QFileInfo>
#include <QHash>


#include <memory>

namespace spreadsheet {

namespace {

// Parsing takes many times a file's size in memory (about 30 times for a large table, measured);
// a file that would not fit is refused with a clear message rather than risking the program.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
constexpr qint64 kMemoryPerFileByte = 64;
// A set's style sheet lists its cell classes: a few hundred kilobytes at the most.
constexpr qint64 kMaxStyleSheetBytes = qint64(8) << 20;
// Below this size a file's share of memory is too small to be worth asking the system about
// (asking costs more than parsing a small file).
constexpr qint64 kMemoryCheckFrom = qint64(1) << 20;

void checkMemoryFor(qint64 fileBytes)
{
    if (fileBytes < kMemoryCheckFrom)
        return;
    const auto available = platform::availableMemory();
    const qint64 needed = fileBytes * kMemoryPerFileByte;
    if (available && needed > qint64(*available))
        throw OpenFailure(OpenFailureKind::TooLarge,
                          QStringLiteral("opening this %1 MB file needs about %2 MB of memory, and only %3 MB are free")
                              .arg(fileBytes / (1024 * 1024))
                              .arg(needed / (1024 * 1024))
                              .arg(qint64(*available) / (1024 * 1024)));
}

QByteArray readFile(const QString &path, platform::FileSystem &fileSystem, qint64 maxBytes = kMaxFileBytes)
{
    try {
        const std::unique_ptr<platform::InputFile> file = fileSystem.openForReading(path);
        if (file->size() > maxBytes)
            throw OpenFailure(OpenFailureKind::TooLarge,
                              QStringLiteral("the file is %1 MB; files larger than %2 MB cannot be opened")
                                  .arg(file->size() / (1024 * 1024))
                                  .arg(maxBytes / (1024 * 1024)));
        checkMemoryFor(file->size());
        return file->readAll();
    } catch (const platform::Failure &failure) {
        throw OpenFailure(OpenFailureKind::Unreadable, failure.text());
    }
}

// The files of a web-page set on disk, from its companion folder only (set_files.h).
class FolderMembers : public SetMembers
{
public:
    FolderMembers(const QString &mainPath, platform::FileSystem &fileSystem) : m_mainPath(mainPath), m_fileSystem(fileSystem)
    {
    }
    SetFile locate(const QString &address, SetFileKind kind, const QString &from) override
    {
        return setFile(m_mainPath, address, kind, m_fileSystem, from.isEmpty() ? QString() : QFileInfo(from).absolutePath());
    }
    QByteArray readUtf8(const QString &member, qint64 maxBytes) override
    {
        return decodeHtmlToUtf8(readFile(member, m_fileSystem, maxBytes));
    }

private:
    QString m_mainPath;
    platform::FileSystem &m_fileSystem;
};

BuiltSheet buildSheet(const QByteArray &utf8, SheetModel &sheet, const QString &linkedSheets, const TableChoice &choice)
{
    const LimitedHtml limited = limitNestingCounted(utf8);
    // The tree lives in the arena and goes with it; it is not freed node by node.
    const html::HtmlDocument document(limited.bytes);
    if (!document.root())
        throw OpenFailure(OpenFailureKind::ParserFailed, QStringLiteral("the HTML parser failed"));
    BuiltSheet built = buildSheetFromHtml(document.root(), sheet, linkedSheets, choice);
    built.tablesFlattened = limited.tablesFlattened;
    return built;
}

// Tells, once per sheet, what the page's styles hid and the sheet keeps as hidden lines, and the
// tables nested too deep to stay tables.
void noteHowBuilt(WorkbookModel &workbook, const BuiltSheet &built)
{
    const auto tell = [&](std::int64_t count, const char *one, const char *many, bool lost = false) {
        if (count > 0)
            workbook.addOpenNote({count == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(count), lost});
    };
    if (built.blanksLeftUnformatted > 0)
        workbook.addOpenNote({QStringLiteral("%1 empty cells that a cell's text runs over were left without its format "
                                             "(one page gives at most %2 such cells a format)")
                                  .arg(built.blanksLeftUnformatted)
                                  .arg(TableTally::kMaxOverflowBlanks),
                              false});
    tell(built.hiddenCellsShown,
         "1 table cell hidden by the page's styles shows: other cells of its column show",
         "%1 table cells hidden by the page's styles show: other cells of their columns show");
    tell(built.tablesFlattened,
         "1 table nested more than 512 elements deep was read as text: its cells are joined",
         "%1 tables nested more than 512 elements deep were read as text: their cells are joined", true);
    tell(built.rowsKeptHidden, "1 row hidden by the page's styles was kept as a hidden row",
         "%1 rows hidden by the page's styles were kept as hidden rows");
    tell(built.columnsKeptHidden, "1 column hidden by the page's styles was kept as a hidden column",
         "%1 columns hidden by the page's styles were kept as hidden columns");
}

// The workbook named after the file `fileName`. A byte of the name that is not UTF-8 becomes
// U+FFFD in the workbook's name and what is made from it (a sheet named after the file, the
// source column of a combined table), as only text can go there; the file says so once.
std::shared_ptr<WorkbookModel> workbookNamedAfter(const QString &fileName)
{
    const QString shownName = platform::nameAsText(fileName);
    auto workbook = freedInBackground(std::make_unique<WorkbookModel>(shownName));
    if (shownName != fileName)
        workbook->addOpenNote({QStringLiteral("the file's name \"%1\" is not UTF-8 text: the workbook shows it as \"%2\"")
                                   .arg(platform::nameForDisplay(fileName), shownName),
                               false});
    return workbook;
}

// The style sheets a sheet file of a web-page set links to, read from the set's own members only
// (its own folder, set_files.h, or the parts of a single-file page); one that is elsewhere,
// missing or not text is left out, as a browser draws the page without it. Nothing else a page
// links to is ever read. Every sheet of a set links the same style sheet: `read` keeps each one's
// text (empty when left out), so it is read once.
QString linkedSheetsOf(const QByteArray &sheetUtf8, const QString &sheetMember, SetMembers &members,
                       QHash<QString, QString> &read)
{
    QString css;
    for (const QString &address : linkedStyleSheets(sheetUtf8)) {
        const SetFile file = members.locate(address, SetFileKind::StyleSheet, sheetMember);
        if (file.path.isEmpty())
            continue;
        auto known = read.find(file.path);
        if (known == read.end()) {
            known = read.insert(file.path, QString());
            try {
                const QByteArray utf8 = members.readUtf8(file.path, kMaxStyleSheetBytes);
                if (isHtmlText(utf8))
                    *known = QString::fromUtf8(utf8) + u'\n';
            } catch (const OpenFailure &) {
            }
        }
        css += *known;
    }
    return css;
}

QString leftOut(const ListedSheet &entry, const QString &problem)
{
    return QStringLiteral("the sheet \"%1\" refers to \"%2\", which was left out: %3").arg(entry.name, entry.source, problem);
}

// A workbook saved as a web page: one sheet per listed sheet file, in list order. A listed file the
// set may not read is reported and left out; the other sheets still arrive.
std::shared_ptr<WorkbookModel> openWebPageSet(const QString &path, const QByteArray &utf8, const SheetListing &listing,
                                              SetMembers &members, const TableChoice &choice)
{
    auto workbook = workbookNamedAfter(QFileInfo(path).fileName());
    if (listing.cut)
        workbook->addOpenNote({QStringLiteral("the list of the workbook's sheets is larger than %1 MB: only the %2 "
                                                "sheets listed before that were read")
                                     .arg(kMaxWorkbookBlockBytes >> 20)
                                     .arg(listing.sheets.size()), true});
    // Which listed files the set may read, looked up before any is read: the whole set is held at
    // once, so its memory is that of all its sheet files together.
    std::vector<SetFile> files;
    qint64 setBytes = 0;
    for (const ListedSheet &entry : listing.sheets) {
        files.push_back(members.locate(entry.source, SetFileKind::Sheet));
        setBytes += files.back().bytes;
    }
    checkMemoryFor(setBytes);
    QStringList refused;
    QHash<QString, QString> styleSheets;
    for (size_t i = 0; i < files.size(); ++i) {
        const ListedSheet &entry = listing.sheets[i];
        if (files[i].path.isEmpty()) {
            refused << leftOut(entry, files[i].problem);
            continue;
        }
        QByteArray sheetBytes;
        try {
            sheetBytes = members.readUtf8(files[i].path, kMaxFileBytes);
        } catch (const OpenFailure &failure) {
            throw OpenFailure(failure.kind(), QStringLiteral("the sheet \"%1\" (%2) cannot be read: %3")
                                                  .arg(entry.name, entry.source, failure.text()));
        }
        if (!isHtmlText(sheetBytes)) {
            refused << leftOut(entry, QStringLiteral("it holds binary data, not HTML text"));
            continue;
        }
        QString name = sheetNameFrom(entry.name, QStringLiteral("Sheet%1").arg(workbook->sheetCount() + 1));
        for (int n = 2; workbook->nameTaken(name); ++n)
            name = sheetNameFrom(entry.name.left(kMaxSheetNameLength - 4) + QStringLiteral(" (%1)").arg(n), name);
        auto sheet = workbook->insertSheet(workbook->sheetCount(), name);
        const QString css = linkedSheetsOf(sheetBytes, files[i].path, members, styleSheets);
        noteHowBuilt(*workbook, buildSheet(sheetBytes, *sheet, css, choice));
        sheet->setHidden(entry.hidden || sheetFileIsHidden(sheetBytes));
    }
    if (workbook->sheetCount() == 0)
        throw OpenFailure(OpenFailureKind::OutsideTheSet,
                          refused.size() == 1 ? refused.front()
                                              : QStringLiteral("%1 (and %2 more sheets left out)")
                                                    .arg(refused.front())
                                                    .arg(refused.size() - 1));
    for (const QString &warning : refused)
        workbook->addOpenNote({warning, true});
    workbook->activate(0);
    workbook->activateVisible(listedActiveSheet(utf8));
    return workbook;
}

// `linkedSheets`: the style sheets a single-file page holds for the page.
std::shared_ptr<WorkbookModel> workbookFromUtf8(const QByteArray &utf8, const QString &fileName,
                                                const TableChoice &choice = TableChoice(),
                                                const QString &linkedSheets = QString())
{
    auto workbook = workbookNamedAfter(fileName);
    const QString named = ownSheetName(utf8);
    const QString fallback = sheetNameFrom(QFileInfo(workbook->name()).completeBaseName(), QStringLiteral("Sheet1"));
    auto sheet = workbook->insertSheet(0, named.isEmpty() ? fallback : sheetNameFrom(named, fallback));
    noteHowBuilt(*workbook, buildSheet(utf8, *sheet, linkedSheets, choice));
    workbook->activate(0);
    return workbook;
}

} // namespace

// A file with NUL bytes near its start and no byte-order mark is a program, a picture or an
// archive, not a page: importing it would fill a sheet with noise.
void refuseBinary(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF"))
        return;
    if (bytes.left(8192).contains('\0'))
        throw OpenFailure(OpenFailureKind::NotHtml, QStringLiteral("the file holds binary data, not HTML text"));
}

std::shared_ptr<WorkbookModel> openHtmlWorkbook(const QString &path, platform::FileSystem &fileSystem,
                                                const TableChoice &choice)
{
    const QByteArray bytes = readFile(path, fileSystem);
    // A single-file page is known by its content, whatever its name; its members are its parts.
    const bool singleFile = isMimeMessage(bytes);
    std::unique_ptr<SetMembers> members;
    QByteArray utf8;
    if (singleFile) {
        auto page = std::make_unique<SingleFilePage>(bytes);
        utf8 = page->pageUtf8();
        members = std::move(page);
    } else {
        refuseBinary(bytes);
        utf8 = decodeHtmlToUtf8(bytes);
        members = std::make_unique<FolderMembers>(path, fileSystem);
    }
    const SheetListing listing = listedSheets(utf8);
    if (!listing.sheets.empty())
        return openWebPageSet(path, utf8, listing, *members, choice);
    // A single-file page brings the style sheets it holds; an ordinary page's links are never followed.
    QHash<QString, QString> styleSheets;
    const QString linked = singleFile ? linkedSheetsOf(utf8, QString(), *members, styleSheets) : QString();
    auto workbook = workbookFromUtf8(utf8, QFileInfo(path).fileName(), choice, linked);
    if (listing.cut)
        workbook->addOpenNote({QStringLiteral("the list of the workbook's sheets is larger than %1 MB and names no "
                                                "sheet before that: the file was read as an ordinary page")
                                     .arg(kMaxWorkbookBlockBytes >> 20), true});
    return workbook;
}

std::shared_ptr<WorkbookModel> workbookFromHtml(const QByteArray &bytes, const QString &fileName)
{
    return workbookFromUtf8(decodeHtmlToUtf8(bytes), fileName);
}

} // namespace spreadsheet
