#pragma once
// Opening an HTML file as a workbook.

#include "spreadsheet/workbook_model.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace spreadsheet {

// Why a file could not be opened, in words for the user.
class OpenFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the HTML file at `path` into a new workbook named after the file. Throws OpenFailure.
std::shared_ptr<WorkbookModel> openHtmlWorkbook(const QString &path);

// The same from bytes already read; `fileName` names the workbook and its sheet.
std::shared_ptr<WorkbookModel> workbookFromHtml(const QByteArray &bytes, const QString &fileName);

} // namespace spreadsheet
