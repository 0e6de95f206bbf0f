// The rules every workbook keeps: one sheet stays visible, and the active sheet is visible.
#include "spreadsheet/model/workbook_model.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

WorkbookModel threeSheets()
{
    WorkbookModel book("Book");
    for (int i = 0; i < 3; ++i)
        book.insertSheet(i, QStringLiteral("S%1").arg(i + 1));
    book.activate(0);
    return book;
}

TEST(WorkbookModelTest, HidingTheActiveSheetActivatesTheFirstVisibleOne)
{
    WorkbookModel book = threeSheets();
    book.setSheetHidden(0, true);
    EXPECT_EQ(book.activeIndex(), 1);
    EXPECT_EQ(book.visibleSheetCount(), 2);
    book.setSheetHidden(1, true);
    EXPECT_EQ(book.activeIndex(), 2);
    EXPECT_TRUE(book.isLastVisible(2));
    EXPECT_FALSE(book.isLastVisible(0)); // hidden already: hiding it again changes nothing
    book.setSheetHidden(0, false);
    EXPECT_FALSE(book.isLastVisible(2));
    EXPECT_EQ(book.activeIndex(), 2); // showing a sheet does not move the active one
}

TEST(WorkbookModelTest, ActivatingAndRemovingLandOnAVisibleSheet)
{
    struct Case
    {
        std::vector<int> hidden;
        int wanted;
        int active;
    } cases[] = {
        {{}, 2, 2},
        {{2}, 2, 0},
        {{0, 2}, 2, 1},
        {{0}, -1, 1},
        {{0}, 7, 1},
    };
    for (const Case &c : cases) {
        WorkbookModel book = threeSheets();
        for (int h : c.hidden)
            book.sheet(h)->setHidden(true);
        book.activateVisible(c.wanted);
        EXPECT_EQ(book.activeIndex(), c.active) << "wanted " << c.wanted;
    }
    WorkbookModel book = threeSheets();
    book.sheet(1)->setHidden(true);
    book.activate(2);
    book.removeSheet(2);
    EXPECT_EQ(book.activeIndex(), 0); // the sheet before it is hidden
}

} // namespace

TEST(WorkbookModelTest, DefaultSheetNamesComeFromACounterThatNeverGoesBack)
{
    WorkbookModel book("Book");
    book.insertSheet(0, book.nextDefaultSheetName());
    book.insertSheet(1, book.nextDefaultSheetName());
    book.renameSheet(0, QStringLiteral("Temp"));
    book.removeSheet(1);
    book.insertSheet(1, QStringLiteral("sheet4")); // a name taken by hand is skipped, ignoring case
    EXPECT_EQ(book.nextDefaultSheetName(), QStringLiteral("Sheet3")); // not Sheet1 nor Sheet2 again
    EXPECT_EQ(book.nextDefaultSheetName(), QStringLiteral("Sheet5"));
}
