// libFuzzer target: whatever a document puts into a workbook must save as a whole .xlsx file or
// fail with a clear SaveFailure; the texts, formats and links come from the input. The package
// read back must have well-formed XML parts and unique sheet names.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/xlsx/xlsx_saver.h"
#include "testing/package_check.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One file per process, rewritten by every input and removed at exit.
    static const struct Output
    {
        QString path = QDir::temp().filePath(QStringLiteral("tabulon-fuzz-%1.xlsx").arg(::getpid()));
        ~Output() { QFile::remove(path); }
    } output;
    const QString &path = output.path;
    std::shared_ptr<spreadsheet::WorkbookModel> book;
    try {
        book = spreadsheet::workbookFromHtml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                             QStringLiteral("fuzz.htm"));
    } catch (const spreadsheet::OpenFailure &) {
        return 0;
    }
    try {
        spreadsheet::saveXlsx(*book, path);
    } catch (const spreadsheet::SaveFailure &) {
        std::abort(); // a workbook that opened must save
    }
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    if (const QString problem = testing_fakes::packageProblem(saved.readAll()); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        std::abort();
    }
    return 0;
}
