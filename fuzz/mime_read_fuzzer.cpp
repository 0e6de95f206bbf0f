// libFuzzer target: any bytes read as a single-file page must give its parts or a clear failure,
// and every sheet address its page lists must lead to a part or to nothing.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/single_file_page.h"
#include "spreadsheet/html/web_page_set.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!spreadsheet::isMimeMessage(bytes))
        return 0;
    try {
        spreadsheet::SingleFilePage page(bytes);
        const QByteArray utf8 = page.pageUtf8();
        for (const spreadsheet::ListedSheet &sheet : spreadsheet::listedSheets(utf8).sheets) {
            const spreadsheet::SetFile member = page.locate(sheet.source, spreadsheet::SetFileKind::Sheet);
            if (!member.path.isEmpty())
                (void)spreadsheet::linkedStyleSheets(page.readUtf8(member.path, qint64(1) << 20));
        }
    } catch (const spreadsheet::OpenFailure &) {
    }
    return 0;
}
