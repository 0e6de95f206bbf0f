#pragma once
// Workbooks saved by a spreadsheet as a web page: a main file whose x:ExcelWorksheets block lists
// the sheets, each kept in a file of its own in a folder beside the main file (which files a set
// may read: set_files.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace spreadsheet {

struct ListedSheet
{
    QString name;
    QString source; // the sheet file's address as written, relative to the main file
    bool hidden = false;
};

// The block that lists a set's sheets is read up to this size: a block of 100,000 sheets fits.
constexpr qsizetype kMaxWorkbookBlockBytes = qsizetype(16) << 20;

struct SheetListing
{
    std::vector<ListedSheet> sheets;
    // The block passes kMaxWorkbookBlockBytes: only the sheets listed before the bound are given.
    bool cut = false;
};

// The sheets a main file lists, in order; none for an ordinary page.
SheetListing listedSheets(const QByteArray &utf8);

// The name a page of one sheet gives that sheet in its x:ExcelWorksheets block (as pages made to
// open in a spreadsheet do); empty when it names none, or lists sheets kept in files of their own.
QString ownSheetName(const QByteArray &utf8);

// The 0-based index of the sheet the main file names active, or -1.
int listedActiveSheet(const QByteArray &utf8);

// Whether a sheet file marks itself hidden.
bool sheetFileIsHidden(const QByteArray &utf8);

// The addresses of the style sheets a sheet file links to (<link rel=stylesheet href=...>), in
// order, as written.
QStringList linkedStyleSheets(const QByteArray &utf8);

} // namespace spreadsheet
