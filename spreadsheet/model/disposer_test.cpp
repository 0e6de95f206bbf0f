/*
 * Checks whether a workbook or object is freed in place or on the background thread, depending on
 * its row count. HeldThread blocks the background thread, so anything queued behind it stays alive
 * until the test reads its weak pointer. openAndDrain() then lets the queue run to its end.
 */
#include "spreadsheet/model/disposer.h"

#include <gtest/gtest.h>

#include <future>

using namespace spreadsheet;

namespace {

std::unique_ptr<WorkbookModel> workbookOfRows(std::int32_t rows)
{
    auto workbook = std::make_unique<WorkbookModel>("Book");
    auto sheet = workbook->insertSheet(0, "Sheet1");
    for (std::int32_t r = 0; r < rows; ++r)
        sheet->setCell(r, 0, Cell::ofNumber(r));
    return workbook;
}

// Holds the background thread until opened, so that what is queued behind it stays queued.
class HeldThread
{
public:
    // The deleter of this handle waits on the gate. The handle's only owner is given up here, so
    // once the disposer runs the job, the deleter blocks the background thread until set_value().
    HeldThread()
    {
        static const int object = 0;
        auto opened = m_gate.get_future().share();
        releaseInBackground(std::shared_ptr<const void>(&object, [opened](const void *) { opened.wait(); }), kMaxRows);
    }
    // Opens the gate and returns once everything queued before now has been freed.
    void openAndDrain()
    {
        m_gate.set_value();
        static const int object = 0;
        // The thread frees jobs in the order they were queued. So once this last job's deleter
        // sets `drained`, every job queued before it has been freed, and the local promise
        // outlives the wait.
        std::promise<void> drained;
        releaseInBackground(std::shared_ptr<const void>(&object, [&drained](const void *) { drained.set_value(); }),
                            kMaxRows);
        drained.get_future().wait();
    }

private:
    std::promise<void> m_gate;
};

TEST(DisposerTest, SmallWorkbooksAreFreedInPlaceLargeOnesInTheBackground)
{
    // 4096 is the last count freed in place, because the test is rows > 4096; 4097 is the first
    // count sent to the background.
    for (const std::int32_t rows : {0, 4096, 4097, 20000}) {
        SCOPED_TRACE(rows);
        const bool inBackground = rows > 4096;
        HeldThread held;
        std::shared_ptr<WorkbookModel> workbook = freedInBackground(workbookOfRows(rows));
        const std::weak_ptr<SheetModel> sheet = workbook->sheet(0);
        workbook.reset();
        // While the thread is held, a workbook freed in the background still keeps its sheet
        // alive.
        EXPECT_EQ(sheet.expired(), !inBackground);
        held.openAndDrain();
        EXPECT_TRUE(sheet.expired());
    }
}

TEST(DisposerTest, ObjectsLetGoAreFreedWhereTheirSizeSays)
{
    for (const std::int64_t rows : {std::int64_t(10), std::int64_t(100000)}) {
        SCOPED_TRACE(rows);
        HeldThread held;
        auto object = std::make_shared<int>(1);
        const std::weak_ptr<int> watched = object;
        releaseInBackground(std::move(object), rows);
        EXPECT_EQ(watched.expired(), rows <= 4096);
        held.openAndDrain();
        EXPECT_TRUE(watched.expired());
    }
}

} // namespace
