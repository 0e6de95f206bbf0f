// MB/s for opening HTML: one generated table file of about 30 MB, and a corpus of small report
// files. Usage: html_open_bench [megabytes] [small files]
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 30;
    const int smallFiles = argc > 2 ? std::atoi(argv[2]) : 1000;
    QTemporaryDir dir;

    QByteArray big = reportTable(1000, 1);
    const int rows = int(double(megabytes) * 1024 * 1024 / (double(big.size()) / 1000));
    big = reportTable(rows, 1);
    QFile file(dir.filePath("big.htm"));
    file.open(QIODevice::WriteOnly);
    file.write(big);
    file.close();
    const double bigSeconds = openAll({file.fileName()});
    std::printf("one table file: %.1f MB, %d rows, opened in %.2f s = %.1f MB/s\n", big.size() / 1048576.0, rows,
                bigSeconds, big.size() / 1048576.0 / bigSeconds);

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
