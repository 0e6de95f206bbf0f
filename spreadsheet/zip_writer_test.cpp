// Zip files as written for .xlsx packages, unpacked by an independent reader (Python's zipfile).
#include "spreadsheet/xlsx_saver.h"
#include "spreadsheet/zip_writer.h"
#include "testing/xlsx_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// Each line ends with its own number, so no two lines are the same and the read-back can tell if
// pieces are reordered or dropped.
std::string repeated(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += std::string(line) + std::to_string(i) + "\n";
    return text;
}

TEST(ZipWriterTest, PiecesDeflatedApartReadBackAsOnePart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.zip");
    // Each text runs past a megabyte, so the part is fed to the writer as several large pieces.
    const std::string first = repeated("<row>first piece ", 60000);
    const std::string second = repeated("<row>second piece ", 60000);
    {
        ZipWriter zip(path.toStdString());
        zip.addPart("small.xml", "<a/>");
        zip.beginPart("big.xml", first.size() + second.size() + 2);
        zip.appendToPart(first);
        zip.appendToPart(second);
        zip.appendToPart("");
        zip.appendToPart("end");
        zip.endPart();
        // A part with no appended data must still show up as an empty entry.
        zip.beginPart("empty.xml", 0);
        zip.endPart();
        // The writer is finished and destroyed inside the braces, so the file is closed before it
        // is read back.
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "small.xml"), "<a/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "big.xml").toStdString(), first + second + "end");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "empty.xml"), "");
}

TEST(ZipWriterTest, PartThatMayPass4GiBGetsZip64HeaderReadersAccept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zip64.zip");
    {
        ZipWriter zip(path.toStdString());
        // A declared size of 5 GiB is past the 4 GiB limit of plain zip fields, so the writer has
        // to write Zip64 headers even though only 12 bytes follow. The part after it checks that
        // the entries that follow stay readable.
        zip.beginPart("huge.xml", std::uint64_t(5) << 30);
        zip.appendToPart("<sheetData/>");
        zip.endPart();
        zip.addPart("after.xml", "<b/>");
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "huge.xml"), "<sheetData/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "after.xml"), "<b/>");
}

TEST(ZipWriterTest, FileThatCannotBeCreatedIsASaveFailure)
{
    EXPECT_THROW(ZipWriter("/nonexistent-folder/x.zip"), SaveFailure);
}

TEST(ZipWriterTest, FullDiskIsASaveFailureNamingTheCause)
{
    // On Linux, writes to /dev/full fail with "No space left on device".
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    try {
        ZipWriter zip("/dev/full");
        // The failure can arise during addPart or finish. Either way it has to reach the caller as
        // SaveFailure carrying the system's text.
        zip.addPart("big.xml", repeated("<row>", 100000));
        zip.finish();
        FAIL() << "writing to a full disk succeeded";
    } catch (const SaveFailure &failure) {
        EXPECT_STREQ(failure.what(), "the file could not be written: No space left on device");
    }
}

} // namespace
