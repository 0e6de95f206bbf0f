#pragma once
// Workbooks saved by a spreadsheet as a web page: a main file whose x:ExcelWorksheets block lists
// the sheets, each kept in a file of its own in a folder beside the main file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
class FileSystem;
}

namespace spreadsheet {

struct ListedSheet
{
    QString name;
    QString source; // the sheet file's address as written, relative to the main file
    bool hidden = false;
};

// The sheets a main file lists, in order; none for an ordinary page.
std::vector<ListedSheet> listedSheets(const QByteArray &utf8);

// The name a page of one sheet gives that sheet in its x:ExcelWorksheets block (as pages made to
// open in a spreadsheet do); empty when it names none, or lists sheets kept in files of their own.
QString ownSheetName(const QByteArray &utf8);

// The 0-based index of the sheet the main file names active, or -1.
int listedActiveSheet(const QByteArray &utf8);

// Whether a sheet file marks itself hidden.
bool sheetFileIsHidden(const QByteArray &utf8);

// The local path of `source`, which must lie inside `folder` (the main file's folder): an address
// with a scheme, an absolute path or one that climbs out of the folder gives the empty text.
// `relativeTo` is the folder a relative address starts from; by default `folder` itself.
QString resolveSheetSource(const QString &folder, const QString &source, platform::FileSystem &fileSystem,
                           const QString &relativeTo = QString());

// The addresses of the style sheets a sheet file links to (<link rel=stylesheet href=...>), in
// order, as written.
QStringList linkedStyleSheets(const QByteArray &utf8);

} // namespace spreadsheet
