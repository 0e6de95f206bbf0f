// libFuzzer target: any bytes opened as an HTML file must give a workbook or a clear failure.
#include "spreadsheet/html/html_opener.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const auto book = spreadsheet::workbookFromHtml(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.htm"));
        (void)book->sheet(0)->usedArea();
    } catch (const spreadsheet::OpenFailure &) {
    }
    return 0;
}
