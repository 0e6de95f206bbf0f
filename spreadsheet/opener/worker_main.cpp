// tabulon-open-worker: opens the HTML files its parent names, one at a time, and answers with
// each workbook in its compact binary form. It runs apart so that a file that makes the parser
// take too long or too much memory, or crash, takes down only this process, which the parent
// then replaces.

#include "platform/standard_streams.h"
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/model/workbook_codec.h"
#include "spreadsheet/opener/worker_protocol.h"

#include <new>

using namespace spreadsheet;

namespace {

QByteArray answerFor(const QString &path)
{
    try {
        return worker::workbookAnswer(encodeWorkbook(*openHtmlWorkbook(path)));
    } catch (const OpenFailure &failure) {
        return worker::failureAnswer(OpenerFailureKind::Refused, failure.text());
    } catch (const std::bad_alloc &) {
        return worker::failureAnswer(OpenerFailureKind::NotEnoughMemory, QStringLiteral("not enough memory"));
    }
}

} // namespace

int main()
{
    platform::endWithParent();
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
        if (!platform::writeStandardOutput(answerFor(*path)))
            return 0;
    }
}
