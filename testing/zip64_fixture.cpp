// tabulon-zip64-fixture OUT.xlsx: a small workbook of texts, numbers, formats, merges and links
// with every part in the Zip64 form, the form a sheet past 4 GiB takes, so that CI can check in
// seconds how the strictest readers take that form (a real one takes minutes and gigabytes).
#include "spreadsheet/xlsx/xlsx_saver.h"

#include <cstdio>

using namespace spreadsheet;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tabulon-zip64-fixture OUT.xlsx\n");
        return 2;
    }
    WorkbookModel book(QStringLiteral("zip64.xlsx"));
    auto sheet = book.insertSheet(0, QStringLiteral("Zip64"));
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.bold = true;
    for (int r = 0; r < 2000; ++r) {
        sheet->setCell(r, 0, Cell::ofText(QStringLiteral("Item %1").arg(r)));
        sheet->setCell(r, 1, Cell::ofNumber(r * 1.25, internFormat(money)));
    }
    sheet->addMerge({0, 2, 1, 3});
    sheet->setHyperlink(0, 0, QStringLiteral("https://example.test/items?id=0"));
    book.insertSheet(1, QStringLiteral("Second"))->setCell(0, 0, Cell::ofText(QStringLiteral("second")));
    book.activate(0);
    SaveSettings settings;
    settings.zip64Parts = true;
    try {
        saveXlsx(book, QString::fromLocal8Bit(argv[1]), settings);
    } catch (const SaveFailure &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.text()));
        return 3;
    }
    return 0;
}
