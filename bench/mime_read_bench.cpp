// MB/s for reading single-file web pages: a generated workbook page of about 50 MB (two sheets
// in quoted-printable, a 4 MB picture in base64) taken apart into its decoded parts, best of 5,
// then opened whole as a workbook once. Usage: mime_read_bench [rows per sheet]
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/mime_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Quoted-printable as spreadsheet programs write it: `=` and bytes past ASCII escaped, lines cut
// at 76 characters by a soft break.
QByteArray quotedPrintable(const QByteArray &bytes)
{
    QByteArray out;
    // Most bytes stay plain, so a tenth extra is usually enough room for the escapes and soft
    // breaks.
    out.reserve(bytes.size() * 11 / 10);
    // Counts the characters already on the current encoded line; it drives where the soft breaks
    // go.
    int column = 0;
    for (const char c : bytes) {
        // A line feed is copied as a hard line break and starts a new line, so a CRLF in the input
        // ends the encoded line too.
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        const bool plain = c != '=' && c != '\r' && uchar(c) >= 32 && uchar(c) < 127;
        const int width = plain ? 1 : 3;
        // The limit of 75 leaves room for the `=` of a soft break. For example, at column 74 an
        // escape of width 3 would reach 77, so "=\r\n" is written first and the escape starts the
        // next line.
        if (column + width > 75) {
            out += "=\r\n";
            column = 0;
        }
        if (plain)
            out += c;
        else if (c == '\r')
            out += '\r';
        else
            out += '=' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
        // A carriage return adds no width because the line feed after it resets the column.
        column += c == '\r' ? 0 : width;
    }
    return out;
}

// Builds one sheet page with three cells per row: a number with an x:num attribute, text holding
// byte 0xE9 (encoded later as "=E9"), and a zero-padded code with class xl66. For r = 42 these are
// "42.50", "Caf\xE9 row 42" and "0000042".
QByteArray sheet(int rows)
{
    QByteArray html = "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">"
                      "<link rel=Stylesheet href=stylesheet.css></head><body><table>\r\n";
    for (int r = 0; r < rows; ++r)
        html += "<tr height=20 style='height:15.0pt'><td class=xl65 x:num=\"" + QByteArray::number(r) + ".5\">"
            + QByteArray::number(r) + ".50</td><td>Caf\xE9 row " + QByteArray::number(r) + "</td><td class=xl66>"
            + QByteArray::number(r).rightJustified(7, '0') + "</td></tr>\r\n";
    return html + "</table></body></html>";
}

// Builds a multipart/related message with five parts: the main page naming two sheets by HRef, the
// stylesheet in 7bit, two identical sheets in quoted-printable, and the picture in base64. It ends
// with the closing boundary and its trailing "--".
QByteArray workbookPage(int rows)
{
    const QByteArray boundary = "----=_NextPart_01DA3F2C.7B1E4D60";
    // Each part opens with "--" and the boundary, then its headers and a blank line, and its body
    // is followed by a blank line.
    const auto part = [&](const QByteArray &location, const QByteArray &type, const QByteArray &body, const char *encoding) {
        return "--" + boundary + "\r\nContent-Location: file:///C:/Reports/" + location
            + "\r\nContent-Transfer-Encoding: " + encoding + "\r\nContent-Type: " + type + "\r\n\r\n" + body + "\r\n\r\n";
    };
    QByteArray main = "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><!--[if gte mso 9]><xml>"
                      "<x:ExcelWorkbook><x:ExcelWorksheets>";
    for (const char *n : {"001", "002"})
        main += QByteArray("<x:ExcelWorksheet><x:Name>S") + n + "</x:Name><x:WorksheetSource HRef=\"Big_files/sheet" + n
            + ".htm\"/></x:ExcelWorksheet>";
    main += "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head><frameset></frameset></html>";
    // 4 << 20 bytes (4 MiB) are filled as 1048576 random 32-bit words from a fixed seed, so every
    // run builds the same page.
    QByteArray picture(4 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    QByteArray base64;
    const QByteArray encoded = picture.toBase64();
    // The base64 text is cut into lines of 76 characters, each ending in CRLF.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        base64 += encoded.mid(at, 76) + "\r\n";
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + boundary + "\"\r\n\r\n"
        + part("Big.htm", "text/html; charset=\"us-ascii\"", quotedPrintable(main), "quoted-printable")
        + part("Big_files/stylesheet.css", "text/css", ".xl65 {mso-number-format:\"0\\.00\";}\r\n.xl66 {mso-number-format:\"\\@\";}",
               "7bit")
        + part("Big_files/sheet001.htm", "text/html; charset=\"windows-1252\"", quotedPrintable(sheet(rows)),
               "quoted-printable")
        + part("Big_files/sheet002.htm", "text/html; charset=\"windows-1252\"", quotedPrintable(sheet(rows)),
               "quoted-printable")
        + part("Big_files/image001.png", "image/png", base64, "base64") + "--" + boundary + "--\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which gives sheets with no rows.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 150000;
    const QByteArray page = workbookPage(rows);
    const double megabytes = page.size() / (1024.0 * 1024.0);

    // Starts far above any real time, so the first round always sets it.
    double best = 1e9;
    qint64 decoded = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        const spreadsheet::MimeMessage message = spreadsheet::readMimeMessage(page);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        // Reset on each round so the printed count is one message's decoded total, not the sum
        // over five rounds.
        decoded = 0;
        for (const auto &part : message.parts)
            decoded += part.body.size();
    }
    std::printf("read the parts of a %.1f MB workbook page (%lld bytes decoded): %.3f s, %.0f MB/s (best of 5)\n", megabytes,
                static_cast<long long>(decoded), best, megabytes / best);

    QTemporaryDir dir;
    const QString path = dir.filePath("Big.mht");
    QFile file(path);
    // openHtmlWorkbook takes a path, so the page is written to the temporary directory first; a
    // short write ends the run with exit code 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
        return 1;
    file.close();
    QElapsedTimer timer;
    // This single timing covers the whole open, including reading the file back from disk.
    timer.start();
    const auto book = spreadsheet::openHtmlWorkbook(path);
    std::printf("open it as a workbook of %d sheets, %d rows each: %.2f s, %.1f MB/s\n", book->sheetCount(),
                book->sheet(0)->storedRowCount(), timer.nsecsElapsed() / 1e9, megabytes / (timer.nsecsElapsed() / 1e9));
    return 0;
}
