// tabulon-open-worker: opens the HTML files its parent names, one at a time, and answers with
// each workbook in its compact binary form. It runs apart so that a file that makes the parser
// take too long or too much memory, or crash, takes down only this process, which the parent
// then replaces.

#include "platform/file_names.h"
#include "platform/standard_streams.h"
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/model/workbook_codec.h"
#include "spreadsheet/opener/worker_protocol.h"

#include <cstdio>
#include <new>

using namespace spreadsheet;

namespace {

QByteArray answerFor(const QString &path, const TableChoice &choice)
{
    try {
        return worker::workbookAnswer(encodeWorkbook(*openHtmlWorkbook(path, platform::realFileSystem(), choice)));
    } catch (const OpenFailure &failure) {
        return worker::failureAnswer(OpenerFailureKind::Refused, failure.text());
    } catch (const std::bad_alloc &) {
        return worker::failureAnswer(OpenerFailureKind::NotEnoughMemory, QStringLiteral("not enough memory"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    platform::endWithParent();
    // The arguments are the tables chosen; the parent writes them, so a mistake is its fault.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::nameFromBytes(QByteArray(argv[i]));
    QString error;
    const std::optional<TableChoice> choice = TableChoice::fromArguments(arguments, error);
    if (!choice) {
        std::fprintf(stderr, "tabulon-open-worker: %s\n", qPrintable(error));
        return 2;
    }
    if (!platform::writeStandardOutput(QByteArray(1, worker::kStarted)))
        return 0;
    QByteArray input;
    for (;;) {
        std::optional<QString> path = worker::takeRequest(input);
        if (!path) {
            const QByteArray more = platform::readStandardInput(1 << 16);
            if (more.isEmpty())
                return 0; // the parent is done
            input += more;
            continue;
        }
        if (!platform::writeStandardOutput(answerFor(*path, *choice)))
            return 0;
    }
}
