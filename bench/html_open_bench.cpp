// MB/s for opening HTML: one generated table file of about 30 MB, the same size of table as a
// spreadsheet saves it (style sheet, classes), and a corpus of small report files. Usage: html_open_bench [megabytes] [small files]
#include "spreadsheet/html/html_opener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A report table: a header, then rows of a code, a name, a quantity, an amount and a rate.
QByteArray reportTable(int rows, int seed)
{
    QByteArray html = "<html><head><meta charset=\"utf-8\"><title>Report</title></head><body>"
                      "<h1>Monthly report</h1><table border=1><tr><th>Code</th><th>Item</th><th>Qty</th>"
                      "<th>Amount</th><th>Rate</th></tr>\n";
    for (int r = 0; r < rows; ++r) {
        const int n = r * 7919 + seed;
        html += "<tr><td>" + QByteArray::number(n % 100000).rightJustified(6, '0') + "</td><td>Item "
            + QByteArray::number(n % 977) + "</td><td>" + QByteArray::number(n % 500) + "</td><td>"
            + QByteArray::number((n % 100000) / 100.0, 'f', 2) + "</td><td>" + QByteArray::number(n % 100)
            + "%</td></tr>\n";
    }
    return html + "</table></body></html>";
}

// The same rows as a spreadsheet saves them: a style sheet with element and class rules (and a
// few the cells never meet), a class on every cell and padding markup on every row.
QByteArray styledTable(int rows, int seed)
{
    QByteArray html = "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><meta name=ProgId content=Excel.Sheet>"
                      "<style>table {mso-displayed-decimal-separator:\"\\.\";}\n"
                      "tr {mso-height-source:auto;}\ncol {mso-width-source:auto;}\n"
                      "td {padding-top:1px; padding-right:1px; color:black; font-size:11.0pt; font-weight:400;"
                      " font-style:normal; text-decoration:none; font-family:Calibri, sans-serif;"
                      " mso-number-format:General; text-align:general; vertical-align:bottom; border:none;"
                      " white-space:nowrap;}\n"
                      ".xl65 {mso-number-format:\"000000\";}\n.xl66 {text-align:left;}\n"
                      ".xl67 {mso-number-format:\"\\#\\,\\#\\#0\\.00\"; text-align:right;}\n"
                      ".xl68 {mso-number-format:Percent; color:#C00000;}\n.xl69 {font-weight:700; background:#DDEBF7;}\n"
                      "#totals td, .unused span, div > p {color:red}\n</style></head><body><table>"
                      "<tr><td class=xl69>Code</td><td class=xl69>Item</td><td class=xl69>Qty</td>"
                      "<td class=xl69>Amount</td><td class=xl69>Rate</td></tr>\n";
    for (int r = 0; r < rows; ++r) {
        const int n = r * 7919 + seed;
        html += "<tr height=20 style='height:15.0pt'><td class=xl65>" + QByteArray::number(n % 100000).rightJustified(6, '0')
            + "</td><td class=xl66>Item " + QByteArray::number(n % 977) + "</td><td x:num>" + QByteArray::number(n % 500)
            + "</td><td class=xl67 x:num>" + QByteArray::number((n % 100000) / 100.0, 'f', 2)
            + "</td><td class=xl68 x:num=\"" + QByteArray::number((n % 100) / 100.0) + "\">"
            + QByteArray::number(n % 100) + "%</td></tr>\n";
    }
    return html + "</table></body></html>";
}

double openAll(const QStringList &paths)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        const auto book = spreadsheet::openHtmlWorkbook(path);
        if (book->sheetCount() != 1)
            std::abort();
    }
    return timer.nsecsElapsed() / 1e9;
}

// Writes a table of about `megabytes` made by `make` and opens it.
void openOneLargeFile(const QTemporaryDir &dir, const char *what, int megabytes, QByteArray (*make)(int, int))
{
    const QByteArray sample = make(1000, 1);
    const int rows = int(double(megabytes) * 1024 * 1024 / (double(sample.size()) / 1000));
    const QByteArray html = make(rows, 1);
    QFile file(dir.filePath(QString::fromLatin1(what).replace(u' ', u'-') + ".htm"));
    file.open(QIODevice::WriteOnly);
    file.write(html);
    file.close();
    const double seconds = openAll({file.fileName()});
    std::printf("one %s file: %.1f MB, %d rows, opened in %.2f s = %.1f MB/s\n", what, html.size() / 1048576.0, rows,
                seconds, html.size() / 1048576.0 / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 30;
    const int smallFiles = argc > 2 ? std::atoi(argv[2]) : 1000;
    QTemporaryDir dir;

    openOneLargeFile(dir, "table", megabytes, reportTable);
    openOneLargeFile(dir, "styled table", megabytes, styledTable);

    QStringList paths;
    qint64 bytes = 0;
    for (int i = 0; i < smallFiles; ++i) {
        const QByteArray html = reportTable(50, i);
        QFile small(dir.filePath(QStringLiteral("r%1.htm").arg(i)));
        small.open(QIODevice::WriteOnly);
        small.write(html);
        bytes += html.size();
        paths << small.fileName();
    }
    const double smallSeconds = openAll(paths);
    std::printf("%d small files: %.1f MB opened in %.2f s = %.1f MB/s, %.0f files/s\n", smallFiles, bytes / 1048576.0,
                smallSeconds, bytes / 1048576.0 / smallSeconds, smallFiles / smallSeconds);
    return 0;
}
