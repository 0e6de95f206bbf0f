// Cells per second for copying and pasting a block between instances and for saving .xlsx, and
// the size of the saved file.
// Usage: spreadsheet_bench [rows] (default 100000 rows of 10 columns)
#include "spreadsheet/automation/server.h"
#include "spreadsheet/xlsx/xlsx_saver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace spreadsheet;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    constexpr int columns = 10;
    const double cells = double(rows) * columns;

    SpreadsheetServer server;
    // Two separate instances are used, so each paste crosses between instances through the
    // clipboard.
    auto source = server.createObject("Excel.Application");
    auto target = server.createObject("Excel.Application");
    source->Workbooks()->add();
    target->Workbooks()->add();
    // The source is filled through its model directly, and before the timer starts: text in column
    // 0 and r*0.5+c in columns 1 to 9.
    auto sourceModel = server.liveInstances()[0]->workbooks().front()->activeSheet();
    for (int r = 0; r < rows; ++r) {
        sourceModel->setCell(r, 0, Cell::ofText(QStringLiteral("Item %1").arg(r)));
        for (int c = 1; c < columns; ++c)
            sourceModel->setCell(r, c, Cell::ofNumber(r * 0.5 + c));
    }

    auto sourceSheet = source->Workbooks()->item(1)->ActiveSheet();
    auto targetSheet = target->Workbooks()->item(1)->ActiveSheet();
    constexpr int rounds = 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        sourceSheet->UsedRange()->Copy();
        // From the second round on, the selected row is the one after the used range, so the
        // blocks stack one under another. The first round uses the row count itself.
        targetSheet->Cells(targetSheet->UsedRange()->Rows()->count() + (i == 0 ? 0 : 1), 1)->Select();
        targetSheet->PasteSpecial("HTML");
    }
    const double pasteSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("copy+paste: %d blocks of %.0f cells in %.3f s = %.2f million cells/s\n", rounds, cells, pasteSeconds,
                rounds * cells / pasteSeconds / 1e6);

    QTemporaryDir dir;
    // The second live instance is the target, which holds all five pasted blocks, so the save
    // covers rounds × cells.
    const auto book = server.liveInstances()[1]->workbooks().front();
    timer.restart();
    saveXlsx(*book, dir.filePath("bench.xlsx"));
    const double saveSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("save .xlsx: %.0f cells in %.3f s = %.2f million cells/s, %lld bytes\n", rounds * cells, saveSeconds,
                rounds * cells / saveSeconds / 1e6, static_cast<long long>(QFileInfo(dir.filePath("bench.xlsx")).size()));
    return 0;
}
