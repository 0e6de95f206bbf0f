/*
 * Turns an HTML file or byte array into a workbook of one sheet. readFile turns each failure to
 * read into an OpenFailure with a message for the user. workbookFromHtml passes the bytes through
 * decodeHtmlToUtf8 and limitNesting, parses them with gumbo, and fills the sheet with
 * buildSheetFromHtml. The parse output is held by a unique_ptr and freed when workbookFromHtml
 * returns or throws.
 */
#include "spreadsheet/html_opener.h"

#include "spreadsheet/html_sheet_builder.h"
#include "spreadsheet/nesting_limit.h"
#include "spreadsheet/sheet_names.h"
#include "spreadsheet/text_decoding.h"

#include <QFile>
#include <QFileInfo>

#include <gumbo.h>

#include <memory>

namespace spreadsheet {

namespace {

// Parsing takes many times a file's size in memory; beyond this a file is refused with a clear
// message rather than risking the whole program.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

struct GumboOutputDeleter
{
    // Frees with the same default options the parse used.
    void operator()(GumboOutput *output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Existence and folder are checked before opening, so the message states the reason rather than a
// generic open error.
QByteArray readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw OpenFailure("the file does not exist");
    if (info.isDir())
        throw OpenFailure("it is a folder, not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenFailure(file.errorString().toStdString());
    // Size is checked before readAll, so an oversized file is never loaded. Example: a 300 MB file
    // gives "the file is 300 MB; files larger than 256 MB cannot be opened" (whole megabytes,
    // rounded down).
    if (file.size() > kMaxFileBytes)
        throw OpenFailure(QStringLiteral("the file is %1 MB; files larger than %2 MB cannot be opened")
                              .arg(file.size() / (1024 * 1024))
                              .arg(kMaxFileBytes / (1024 * 1024))
                              .toStdString());
    QByteArray bytes = file.readAll();
    // readAll can stop on an error partway, so the device's error is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw OpenFailure(file.errorString().toStdString());
    return bytes;
}

} // namespace

std::shared_ptr<WorkbookModel> openHtmlWorkbook(const QString &path)
{
    // Only the file name, without its folders, names the workbook.
    return workbookFromHtml(readFile(path), QFileInfo(path).fileName());
}

std::shared_ptr<WorkbookModel> workbookFromHtml(const QByteArray &bytes, const QString &fileName)
{
    // utf8 is declared before output, so it is destroyed after the parse output that was made from
    // it.
    const QByteArray utf8 = limitNesting(decodeHtmlToUtf8(bytes));
    const std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())));
    if (!output)
        throw OpenFailure("the HTML parser failed");

    auto workbook = std::make_shared<WorkbookModel>(fileName);
    // completeBaseName drops only the last suffix: "a[1]:b.report.html" gives "a[1]:b.report".
    // Sheet1 is used when sheetNameFrom finds nothing usable.
    auto sheet = workbook->insertSheet(0, sheetNameFrom(QFileInfo(fileName).completeBaseName(), QStringLiteral("Sheet1")));
    buildSheetFromHtml(output->document, *sheet);
    workbook->activate(0);
    return workbook;
}

} // namespace spreadsheet
