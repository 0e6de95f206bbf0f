#include "spreadsheet/html/html_opener.h"

#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/memory.h"
#include "spreadsheet/model/disposer.h"
#include "spreadsheet/html/html_sheet_builder.h"
#include "spreadsheet/html/nesting_limit.h"
#include "spreadsheet/html/parse_arena.h"
#include "spreadsheet/model/sheet_names.h"
#include "spreadsheet/html/text_decoding.h"
#include "spreadsheet/html/web_page_set.h"

#include <QFileInfo>
#include <QHash>

#include <gumbo.h>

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

QByteArray readFile(const QString &path, platform::FileSystem &fileSystem)
{
    try {
        const std::unique_ptr<platform::InputFile> file = fileSystem.openForReading(path);
        if (file->size() > kMaxFileBytes)
            throw OpenFailure(OpenFailureKind::TooLarge,
                              QStringLiteral("the file is %1 MB; files larger than %2 MB cannot be opened")
                                  .arg(file->size() / (1024 * 1024))
                                  .arg(kMaxFileBytes / (1024 * 1024)));
        checkMemoryFor(file->size());
        return file->readAll();
    } catch (const platform::Failure &failure) {
        throw OpenFailure(OpenFailureKind::Unreadable, failure.text());
    }
}

void buildSheet(const QByteArray &utf8, SheetModel &sheet, const QString &linkedSheets, const TableChoice &choice)
{
    const QByteArray limited = limitNesting(utf8);
    // The tree lives in the arena and goes with it; it is not freed node by node.
    ParseArena arena;
    const GumboOutput *output = arena.parse(limited);
    if (!output)
        throw OpenFailure(OpenFailureKind::ParserFailed, QStringLiteral("the HTML parser failed"));
    buildSheetFromHtml(output->document, sheet, linkedSheets, choice);
}

// The style sheets a sheet file of a web-page set links to, read from inside the set's folder
// only; one that is outside, missing or unreadable is left out, as a browser draws the page
// without it. Nothing else a page links to is ever read. Every sheet of a set links the same
// style sheet: `read` keeps each one's text (empty when left out), so it is read once.
QString linkedSheetsOf(const QByteArray &sheetUtf8, const QString &setFolder, const QString &sheetPath,
                       platform::FileSystem &fileSystem, QHash<QString, QString> &read)
{
    QString css;
    for (const QString &address : linkedStyleSheets(sheetUtf8)) {
        const QString path = resolveSheetSource(setFolder, address, fileSystem, QFileInfo(sheetPath).absolutePath());
        if (path.isEmpty())
            continue;
        auto known = read.find(path);
        if (known == read.end()) {
            known = read.insert(path, QString());
            try {
                const std::unique_ptr<platform::InputFile> file = fileSystem.openForReading(path);
                if (file->size() <= kMaxStyleSheetBytes)
                    *known = QString::fromUtf8(decodeHtmlToUtf8(file->readAll())) + u'\n';
            } catch (const platform::Failure &) {
            }
        }
        css += *known;
    }
    return css;
}

// A workbook saved as a web page: one sheet per listed sheet file, in list order.
std::shared_ptr<WorkbookModel> openWebPageSet(const QString &path, const QByteArray &utf8,
                                              const std::vector<ListedSheet> &listed, platform::FileSystem &fileSystem,
                                              const TableChoice &choice)
{
    const QString folder = QFileInfo(path).absolutePath(); // text only: nothing is looked up
    QHash<QString, QString> styleSheets;
    auto workbook = freedInBackground(std::make_unique<WorkbookModel>(platform::nameAsText(QFileInfo(path).fileName())));
    for (const ListedSheet &entry : listed) {
        const QString source = resolveSheetSource(folder, entry.source, fileSystem);
        if (source.isEmpty())
            throw OpenFailure(OpenFailureKind::OutsideTheSet,
                              QStringLiteral("the sheet \"%1\" refers to \"%2\", which is not a file in the workbook's "
                                             "folder")
                                  .arg(entry.name, entry.source));
        QByteArray sheetBytes;
        try {
            sheetBytes = decodeHtmlToUtf8(readFile(source, fileSystem));
        } catch (const OpenFailure &failure) {
            throw OpenFailure(failure.kind(), QStringLiteral("the sheet \"%1\" (%2) cannot be read: %3")
                                                  .arg(entry.name, entry.source, failure.text()));
        }
        QString name = sheetNameFrom(entry.name, QStringLiteral("Sheet%1").arg(workbook->sheetCount() + 1));
        for (int n = 2; workbook->nameTaken(name); ++n)
            name = sheetNameFrom(entry.name.left(kMaxSheetNameLength - 4) + QStringLiteral(" (%1)").arg(n), name);
        auto sheet = workbook->insertSheet(workbook->sheetCount(), name);
        buildSheet(sheetBytes, *sheet, linkedSheetsOf(sheetBytes, folder, source, fileSystem, styleSheets), choice);
        sheet->setHidden(entry.hidden || sheetFileIsHidden(sheetBytes));
    }
    workbook->activate(0);
    workbook->activateVisible(listedActiveSheet(utf8));
    return workbook;
}

std::shared_ptr<WorkbookModel> workbookFromUtf8(const QByteArray &utf8, const QString &fileName,
                                                const TableChoice &choice = TableChoice())
{
    // The names are shown and written into the workbook: a byte of the file's name that is not
    // UTF-8 becomes U+FFFD there.
    const QString shownName = platform::nameAsText(fileName);
    auto workbook = freedInBackground(std::make_unique<WorkbookModel>(shownName));
    const QString named = ownSheetName(utf8);
    const QString fallback = sheetNameFrom(QFileInfo(shownName).completeBaseName(), QStringLiteral("Sheet1"));
    auto sheet = workbook->insertSheet(0, named.isEmpty() ? fallback : sheetNameFrom(named, fallback));
    buildSheet(utf8, *sheet, QString(), choice);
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
    refuseBinary(bytes);
    const QByteArray utf8 = decodeHtmlToUtf8(bytes);
    const std::vector<ListedSheet> listed = listedSheets(utf8);
    if (!listed.empty())
        return openWebPageSet(path, utf8, listed, fileSystem, choice);
    return workbookFromUtf8(utf8, QFileInfo(path).fileName(), choice);
}

std::shared_ptr<WorkbookModel> workbookFromHtml(const QByteArray &bytes, const QString &fileName)
{
    return workbookFromUtf8(decodeHtmlToUtf8(bytes), fileName);
}

} // namespace spreadsheet
