// Zip files as written for .xlsx packages, unpacked by an independent reader (Python's zipfile).
#include "spreadsheet/xlsx/xlsx_saver.h"
#include "spreadsheet/xlsx/zip_writer.h"
#include "testing/temp_files.h"
#include "testing/xlsx_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace spreadsheet;

namespace {

std::unique_ptr<platform::OutputFile> create(const QString &path) { return platform::realFileSystem().createFile(path); }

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
    const std::string first = repeated("<row>first piece ", 60000);
    const std::string second = repeated("<row>second piece ", 60000);
    {
        ZipWriter zip(create(path));
        zip.addPart("small.xml", "<a/>");
        zip.beginPart("big.xml", first.size() + second.size() + 2);
        zip.appendToPart(first);
        zip.appendToPart(second);
        zip.appendToPart("");
        zip.appendToPart("end");
        zip.endPart();
        zip.beginPart("empty.xml", 0);
        zip.endPart();
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "small.xml"), "<a/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "big.xml").toStdString(), first + second + "end");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "empty.xml"), "");
}

// Parts follow each other while the pieces of those before are still being deflated: each
// still reads back whole, in its place, with its own size and checksum.
TEST(ZipWriterTest, PartsBegunBeforeThoseBeforeAreWrittenReadBackInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("queued.zip");
    std::vector<std::pair<std::string, std::string>> parts;
    {
        ZipWriter zip(create(path));
        for (int p = 0; p < 12; ++p) {
            const std::string name = "part" + std::to_string(p) + ".xml";
            std::string content;
            if (p % 3 == 0) {
                content = "<small n=\"" + std::to_string(p) + "\"/>";
                zip.addPart(name, content);
            } else {
                zip.beginPart(name, 4 << 20);
                for (int piece = 0; piece < p % 4 + 1; ++piece) {
                    const std::string text = repeated("<row>part " + std::to_string(p) + " piece " + std::to_string(piece) + " ", 20000);
                    zip.appendToPart(text);
                    content += text;
                }
                zip.endPart();
            }
            parts.emplace_back(name, content);
        }
        zip.finish();
    }
    for (const auto &[name, content] : parts)
        EXPECT_EQ(testing_fakes::readXlsxPart(path, QString::fromStdString(name)).toStdString(), content) << name;
}

TEST(ZipWriterTest, PartThatMayPass4GiBGetsZip64HeaderReadersAccept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zip64.zip");
    {
        ZipWriter zip(create(path));
        zip.beginPart("huge.xml", std::uint64_t(5) << 30);
        zip.appendToPart("<sheetData/>");
        zip.endPart();
        zip.addPart("after.xml", "<b/>");
        zip.finish();
    }
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "huge.xml"), "<sheetData/>");
    EXPECT_EQ(testing_fakes::readXlsxPart(path, "after.xml"), "<b/>");
    // The local header and the central directory agree: both carry a Zip64 field for the part
    // that might have passed 4 GiB, neither for the other.
    const QByteArray bytes = testing_fakes::readFile(path);
    const auto extraLength = [&](const char *signature, qsizetype nameAt, qsizetype extraAt, const QByteArray &name) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            if (bytes.mid(at + nameAt, name.size()) == name)
                return int(quint8(bytes[at + extraAt])) | int(quint8(bytes[at + extraAt + 1])) << 8;
        }
        return -1;
    };
    EXPECT_EQ(extraLength("PK\x03\x04", 30, 28, "huge.xml"), 20);
    EXPECT_EQ(extraLength("PK\x01\x02", 46, 30, "huge.xml"), 20);
    EXPECT_EQ(extraLength("PK\x03\x04", 30, 28, "after.xml"), 0);
    EXPECT_EQ(extraLength("PK\x01\x02", 46, 30, "after.xml"), 0);
}

TEST(ZipWriterTest, FullDiskIsAFailureNamingTheCause)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    try {
        ZipWriter zip(create("/dev/full"));
        zip.addPart("big.xml", repeated("<row>", 100000));
        zip.finish();
        FAIL() << "writing to a full disk succeeded";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.kind(), platform::FailureKind::DiskFull);
        EXPECT_EQ(failure.text(), "the file could not be written: No space left on device");
    }
}

// A compressor that cannot start (zlib refuses the level here, as it refuses when memory runs
// out) fails the part; the writer is then destroyed with pieces still queued and must neither
// crash nor hang.
TEST(ZipWriterTest, CompressorThatCannotStartIsASaveFailure)
{
    QTemporaryDir dir;
    try {
        ZipWriter zip(create(dir.filePath("x.zip")), 42);
        zip.beginPart("sheet.xml", 10000000);
        for (int i = 0; i < 6; ++i)
            zip.appendToPart(repeated("<row>", 1000));
        zip.finish();
        FAIL() << "compressing succeeded";
    } catch (const SaveFailure &failure) {
        EXPECT_EQ(failure.kind(), SaveFailureKind::CompressionFailed);
        EXPECT_EQ(failure.text(), "the file could not be compressed");
    }
}

} // namespace
