// Saved workbooks read back by an independent reader (openpyxl).
#include "spreadsheet/xlsx/xlsx_saver.h"
#include "testing/faulty_file_system.h"
#include "testing/package_check.h"
#include "testing/temp_files.h"
#include "testing/xlsx_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

QJsonObject readBack(const QString &path) { return testing_fakes::readXlsxIndependently(path); }

FormatId format(void (*edit)(CellFormat &))
{
    CellFormat f;
    edit(f);
    return internFormat(f);
}

TEST(XlsxSaverTest, IndependentReaderSeesValuesNamesMergesAndFormats)
{
    WorkbookModel book("Book1");
    auto data = book.insertSheet(0, "Données 2026");
    auto hidden = book.insertSheet(1, "Hidden");
    auto last = book.insertSheet(2, "Last");
    hidden->setHidden(true);
    book.activate(2);

    data->setCell(0, 0, Cell::ofText("Code", format([](CellFormat &f) { f.bold = true; f.align = HAlign::Center; })));
    data->setCell(0, 1, Cell::ofText("Amount", format([](CellFormat &f) { f.italic = true; f.fontColor = 0xFF0000; })));
    data->setCell(1, 0, Cell::ofText("007"));
    data->setCell(1, 1, Cell::ofNumber(1234.5, format([](CellFormat &f) { f.numberFormat = "#,##0.00"; })));
    data->setCell(2, 0, Cell::ofText("4111111111111111"));
    data->setCell(2, 1, Cell::ofBoolean(true));
    data->setCell(3, 0, Cell::ofText("two\nlines"));
    data->setCell(4, 0, Cell::ofText("merged", format([](CellFormat &f) { f.fillColor = 0xFFFF00; })));
    data->addMerge({4, 0, 5, 2});
    data->setCell(6, 0, Cell::ofText("site"));
    data->setHyperlink(6, 0, "https://example.org/a?b=1");
    hidden->setCell(0, 0, Cell::ofNumber(-0.25));
    last->setCell(1048575, 16383, Cell::ofText("corner"));

    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    EXPECT_TRUE(saveXlsx(book, path).isEmpty());
    const QJsonObject result = readBack(path);

    EXPECT_EQ(result["active"].toString(), "Last");
    const QJsonArray sheets = result["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0]["name"].toString(), "Données 2026");
    EXPECT_FALSE(sheets[0]["hidden"].toBool());
    EXPECT_TRUE(sheets[1]["hidden"].toBool());

    const QJsonObject cells = sheets[0]["cells"].toObject();
    EXPECT_EQ(cells["A1"]["text"].toString(), "Code");
    EXPECT_TRUE(cells["A1"]["bold"].toBool());
    EXPECT_EQ(cells["A1"]["align"].toString(), "center");
    EXPECT_TRUE(cells["B1"]["italic"].toBool());
    EXPECT_EQ(cells["B1"]["color"].toString(), "FF0000");
    EXPECT_EQ(cells["A2"]["text"].toString(), "007");
    EXPECT_EQ(cells["B2"]["number"].toDouble(), 1234.5);
    EXPECT_EQ(cells["B2"]["format"].toString(), "#,##0.00");
    EXPECT_EQ(cells["A3"]["text"].toString(), "4111111111111111");
    EXPECT_TRUE(cells["B3"]["bool"].toBool());
    EXPECT_EQ(cells["A4"]["text"].toString(), "two\nlines");
    EXPECT_TRUE(cells["A4"]["wrap"].toBool());
    EXPECT_EQ(cells["A5"]["fill"].toString(), "FFFF00");
    EXPECT_EQ(cells["A7"]["text"].toString(), "site");
    EXPECT_EQ(cells["A7"]["link"].toString(), "https://example.org/a?b=1");
    EXPECT_EQ(sheets[0]["merges"].toArray(), QJsonArray({"A5:C6"}));
    EXPECT_EQ(sheets[1]["cells"]["A1"]["number"].toDouble(), -0.25);
    EXPECT_EQ(sheets[2]["cells"]["XFD1048576"]["text"].toString(), "corner");
}

TEST(XlsxSaverTest, OverlongTextIsCutAndReported)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S")->setCell(0, 0, Cell::ofText(QString(40000, u'x')));
    QTemporaryDir dir;
    const SaveProblems saved = saveXlsx(book, dir.filePath("long.xlsx"));
    EXPECT_TRUE(saved.lookLost.isEmpty());
    const QStringList problems = saved.contentLost;
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0], "Sheet \"S\", cell A1: a text of 40000 characters was cut to the 32767 characters a cell can hold");
    EXPECT_EQ(readBack(dir.filePath("long.xlsx"))["sheets"][0]["cells"]["A1"]["text"].toString().size(), 32767);
}

TEST(XlsxSaverTest, TextsReadBackUnchanged)
{
    struct Case
    {
        QString written;
        QString readBack;
    };
    const std::vector<Case> cases{
        {"a & b < c > d \"q\" 'a'", "a & b < c > d \"q\" 'a'"},
        {"tab\there", "tab\there"},
        {"_x0041_ is not an A", "_x0041_ is not an A"},
        {"  spaces around  ", "  spaces around  "},
        {"\n", "\n"},
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xC3\xA9"), QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xC3\xA9")},
        {QString("lone ") + QChar(0xD800) + " surrogate", QString("lone ") + QChar(0xFFFD) + " surrogate"},
    };
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "T");
    for (std::size_t i = 0; i < cases.size(); ++i)
        sheet->setCell(std::int32_t(i), 0, Cell::ofText(cases[i].written));
    QTemporaryDir dir;
    ASSERT_TRUE(saveXlsx(book, dir.filePath("texts.xlsx")).isEmpty());
    const QJsonObject cells = readBack(dir.filePath("texts.xlsx"))["sheets"][0]["cells"].toObject();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString name = "A" + QString::number(i + 1);
        EXPECT_EQ(cells[name]["text"].toString(), cases[i].readBack) << name.toStdString();
    }
}

// Characters XML cannot carry are written as the _xHHHH_ escapes spreadsheet applications
// decode (the independent reader does not decode them, so the part itself is checked).
TEST(XlsxSaverTest, CharactersXmlCannotCarryAreEscaped)
{
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "T");
    sheet->setCell(0, 0, Cell::ofText("carriage\r\nreturn"));
    sheet->setCell(1, 0, Cell::ofText(QString("bell") + QChar(7) + "nul" + QChar(0) + "end" + QChar(0xFFFF)));
    QTemporaryDir dir;
    ASSERT_TRUE(saveXlsx(book, dir.filePath("escapes.xlsx")).isEmpty());
    const QString strings = testing_fakes::readXlsxPart(dir.filePath("escapes.xlsx"), "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains("<si><t>carriage_x000D_\nreturn</t></si>")) << strings.toStdString();
    EXPECT_TRUE(strings.contains("<si><t>bell_x0007_nul_x0000_end_xFFFF_</t></si>")) << strings.toStdString();
}

TEST(XlsxSaverTest, LinksKeepTheirTargetAndPlace)
{
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "Links");
    const QString tooLong = "https://example.org/" + QString(2100, u'a');
    const struct
    {
        const char *shown;
        QString target;
    } links[] = {
        {"site", "https://example.org/a b?c=1&d=2#part"},
        {"top", "#top"},
        {"page", "page2.html"},
        {"long", tooLong},
        {nullptr, "https://example.org/"},
    };
    for (int i = 0; i < 5; ++i) {
        if (links[i].shown)
            sheet->setCell(i, 0, Cell::ofText(links[i].shown));
        sheet->setHyperlink(i, 0, links[i].target);
    }
    sheet->setCell(4, 1, Cell::ofText("beside the empty linked cell"));
    QTemporaryDir dir;
    const SaveProblems problems = saveXlsx(book, dir.filePath("links.xlsx"));
    EXPECT_TRUE(problems.lookLost.isEmpty());
    EXPECT_EQ(problems.contentLost, QStringList{"Sheet \"Links\", cell A4: the link \"" + tooLong +
                                    "\" could not be kept (it is longer than the 2,079 characters a link can hold)"});
    const QJsonObject read = readBack(dir.filePath("links.xlsx"));
    const QJsonObject cells = read["sheets"][0]["cells"].toObject();
    EXPECT_EQ(cells["A1"]["link"].toString(), "https://example.org/a%20b?c=1&d=2");
    EXPECT_EQ(cells["A1"]["location"].toString(), "part");
    EXPECT_TRUE(cells["A1"]["underline"].toBool());
    EXPECT_EQ(cells["A1"]["color"].toString(), "0563C1");
    EXPECT_FALSE(cells["A2"].toObject().contains("link"));
    EXPECT_EQ(cells["A2"]["location"].toString(), "top");
    EXPECT_EQ(cells["A3"]["link"].toString(), "page2.html");
    EXPECT_EQ(cells["A4"]["text"].toString(), "long");
    EXPECT_FALSE(cells["A4"].toObject().contains("link"));
    EXPECT_FALSE(cells["A4"].toObject().contains("underline"));
    EXPECT_EQ(cells["A5"]["link"].toString(), "https://example.org/");
    EXPECT_EQ(cells["B5"]["text"].toString(), "beside the empty linked cell");
}

TEST(XlsxSaverTest, ColumnWidthsHiddenLinesAndSelectionAreKept)
{
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "W");
    sheet->setCell(0, 0, Cell::ofText("wide"));
    sheet->setCell(1, 0, Cell::ofText("hidden row"));
    sheet->setColumnWidth(0, 100);
    sheet->setColumnWidth(2, 10);
    sheet->setColumnHidden(2, true); // with a width
    sheet->setColumnHidden(4, true); // without one
    sheet->setRowHidden(1, true);    // holding a cell
    sheet->setRowHidden(6, true);    // empty, past the last cell
    sheet->select(3, 1);
    QTemporaryDir dir;
    ASSERT_TRUE(saveXlsx(book, dir.filePath("w.xlsx")).isEmpty());
    const QJsonObject read = readBack(dir.filePath("w.xlsx"))["sheets"][0].toObject();
    // Widths are counted in 256ths of a digit's width, 7 pixels.
    EXPECT_EQ(read["widths"]["A"].toDouble(), 3657 / 256.0);
    EXPECT_EQ(read["widths"]["C"].toDouble(), 365 / 256.0);
    EXPECT_EQ(read["selection"].toString(), "B4");
    EXPECT_EQ(read["hiddenRows"].toArray(), (QJsonArray{2, 7}));
    EXPECT_EQ(read["hiddenColumns"].toArray(), (QJsonArray{"C", "E"}));
    EXPECT_EQ(read["cells"]["A2"]["text"].toString(), "hidden row");
}

TEST(XlsxSaverTest, LargeSheetWrittenInManyPiecesReadsBackWhole)
{
    constexpr int kRows = 40000;
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "Big");
    const FormatId money = format([](CellFormat &f) { f.numberFormat = "#,##0.00"; });
    for (int r = 0; r < kRows; ++r) {
        sheet->setCell(r, 0, Cell::ofNumber(r * 0.1, money));
        sheet->setCell(r, 1, Cell::ofText("unique text number " + QString::number(r)));
        sheet->setCell(r, 2, Cell::ofText(r % 2 ? "odd" : "even"));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(saveXlsx(book, dir.filePath("big.xlsx")).isEmpty());
    const QJsonObject cells = readBack(dir.filePath("big.xlsx"))["sheets"][0]["cells"].toObject();
    ASSERT_EQ(cells.size(), 3 * kRows);
    int wrong = 0;
    for (int r = 0; r < kRows; ++r) {
        const QString row = QString::number(r + 1);
        wrong += cells["A" + row]["number"].toDouble() != r * 0.1 || cells["A" + row]["format"].toString() != "#,##0.00" ||
                 cells["B" + row]["text"].toString() != "unique text number " + QString::number(r) ||
                 cells["C" + row]["text"].toString() != (r % 2 ? "odd" : "even");
    }
    EXPECT_EQ(wrong, 0);
}

// Every way writing can fail ends as a save failure that names the cause, with neither the
// target nor the temporary file left behind.
TEST(XlsxSaverTest, WriteFailuresAreSaveFailuresAndLeaveNothingBehind)
{
    using platform::FailureKind;
    struct Case
    {
        const char *name;
        std::function<void(testing_fakes::FaultyFileSystem &)> inject;
        int compressionLevel;
        SaveFailureKind kind;
        const char *text;
    } cases[] = {
        {"disk full", [](auto &fs) { fs.writesFailAfter = 1000; }, 1, SaveFailureKind::DiskFull,
         "the file could not be written: No space left on device"},
        {"device fails", [](auto &fs) {
             fs.writesFailAfter = 0;
             fs.writeFailure = FailureKind::FileUnwritable;
             fs.writeFailureText = "the file could not be written: Input/output error";
         }, 1, SaveFailureKind::WriteFailed, "the file could not be written: Input/output error"},
        {"cannot create", [](auto &fs) { fs.createFailure = FailureKind::FileUnwritable; }, 1,
         SaveFailureKind::WriteFailed, "the file cannot be created: injected"},
        {"rename fails", [](auto &fs) { fs.renameFailure = QStringLiteral("Permission denied"); }, 1,
         SaveFailureKind::WriteFailed, "Permission denied"},
        {"compressor cannot start", [](auto &) {}, 42, SaveFailureKind::CompressionFailed,
         "the file could not be compressed"},
    };
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "S");
    for (int r = 0; r < 20000; ++r)
        sheet->setCell(r, 0, Cell::ofText(QStringLiteral("row %1").arg(r)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        testing_fakes::FaultyFileSystem fileSystem;
        c.inject(fileSystem);
        const QString target = dir.filePath("out.xlsx");
        try {
            SaveSettings settings;
            settings.fileSystem = &fileSystem;
            settings.compressionLevel = c.compressionLevel;
            saveXlsx(book, target, settings);
            ADD_FAILURE() << "the save succeeded";
        } catch (const SaveFailure &failure) {
            EXPECT_EQ(failure.kind(), c.kind);
            EXPECT_EQ(failure.text(), c.text);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// What the output path names is never destroyed by surprise, and a path that cannot be written
// leaves nothing behind: neither a temporary file beside it nor a folder made for it.
TEST(XlsxSaverTest, OutputPathsThatMustNotOrCannotBeWrittenAreRefusedAndLeftAsTheyWere)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S")->setCell(0, 0, Cell::ofText("x"));
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QDir().mkdir(folder);
    const QString fullFolder = dir.filePath("taken");
    QDir().mkdir(fullFolder);
    ASSERT_TRUE(QFile(fullFolder + "/inside").open(QIODevice::WriteOnly));
    const QString pipe = dir.filePath("pipe.xlsx");
    ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    const QString link = dir.filePath("link.xlsx");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.xlsx"), link));
    const QString readOnly = testing_fakes::writeFile(dir.path(), "kept.xlsx", "old");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const QString input = testing_fakes::writeFile(dir.path(), "report.htm", "<p>source</p>");
    struct Case
    {
        QString path;
        SaveFailureKind kind;
        const char *text;
    } cases[] = {
        {folder, SaveFailureKind::NotAFile, "it is a folder, not a file"},
        {fullFolder, SaveFailureKind::NotAFile, "it is a folder, not a file"},
        {dir.filePath("missing/out.xlsx"), SaveFailureKind::FolderMissing, "the folder does not exist"},
        {pipe, SaveFailureKind::NotAFile, "it is not a regular file but a link, a device, a pipe or a socket"},
        {link, SaveFailureKind::NotAFile, "it is not a regular file but a link, a device, a pipe or a socket"},
        {readOnly, SaveFailureKind::ReadOnly, "the file is read-only"},
        {input, SaveFailureKind::WouldReplaceAnInput, "it is one of the files the workbook was made from"},
    };
    SaveSettings settings;
    settings.keep.push_back(platform::realFileSystem().pathInfo(input).identity);
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const Case &c : cases) {
        try {
            saveXlsx(book, c.path, settings);
            ADD_FAILURE() << "saved over " << c.path.toStdString();
        } catch (const SaveFailure &failure) {
            EXPECT_EQ(failure.kind(), c.kind) << c.path.toStdString();
            EXPECT_EQ(failure.text(), c.text);
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System), before);
    EXPECT_EQ(testing_fakes::readFile(input), "<p>source</p>");
}

TEST(XlsxSaverTest, ReplacingKeepsThePermissionsAndLongNamesStillSave)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S")->setCell(0, 0, Cell::ofText("new"));
    QTemporaryDir dir;
    const QString existing = testing_fakes::writeFile(dir.path(), "shared.xlsx", "old");
    ASSERT_EQ(::chmod(existing.toUtf8().constData(), 0640), 0);
    saveXlsx(book, existing);
    EXPECT_EQ(platform::realFileSystem().pathInfo(existing).permissions, 0640u);
    EXPECT_EQ(testing_fakes::readXlsxIndependently(existing)["sheets"][0]["cells"]["A1"]["text"].toString(), "new");

    const QString longName = dir.filePath(QString(250, u'n') + ".xlsx"); // 255 bytes, the most a name may have
    saveXlsx(book, longName);
    EXPECT_TRUE(QFile::exists(longName));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 2);
}

// Readers show who made a workbook and when from its core properties.
TEST(XlsxSaverTest, CorePropertiesNameTheProgramAndTheTime)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "S");
    QTemporaryDir dir;
    const QString path = dir.filePath("core.xlsx");
    saveXlsx(book, path);
    const QString core = testing_fakes::readXlsxPart(path, "docProps/core.xml");
    EXPECT_TRUE(core.contains("<dc:creator>Tabulon</dc:creator>"));
    const QRegularExpression created("<dcterms:created xsi:type=\"dcterms:W3CDTF\">(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)<");
    const auto match = created.match(core);
    ASSERT_TRUE(match.hasMatch()) << core.toStdString();
    const QDateTime when = QDateTime::fromString(match.captured(1), Qt::ISODate);
    EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 3600);
    EXPECT_TRUE(testing_fakes::readXlsxPart(path, "_rels/.rels").contains("docProps/core.xml"));
    EXPECT_TRUE(testing_fakes::readXlsxPart(path, "[Content_Types].xml").contains("/docProps/core.xml"));
}

// Formats a reader would refuse are left out and said once; past the most cell formats a
// workbook holds, cells take the closest format, said once. Both lose the look alone.
TEST(XlsxSaverTest, InvalidNumberFormatsAndFormatsPastTheLimitAreReportedOnce)
{
    WorkbookModel book("Book1");
    auto sheet = book.insertSheet(0, "S");
    CellFormat invalid;
    invalid.numberFormat = "[Blu]0";
    sheet->setCell(0, 0, Cell::ofNumber(1, internFormat(invalid)));
    sheet->setCell(1, 0, Cell::ofNumber(2, internFormat(invalid)));
    for (int i = 0; i < 70001; ++i) {
        CellFormat fill;
        fill.fillColor = i;
        sheet->setCell(2 + i, 1, Cell::ofNumber(i, internFormat(fill)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("formats.xlsx");
    const SaveProblems saved = saveXlsx(book, path);
    EXPECT_TRUE(saved.contentLost.isEmpty()) << "only the look is lost";
    const QStringList problems = saved.lookLost;
    EXPECT_EQ(problems.filter("[Blu]0").size(), 1);
    EXPECT_TRUE(problems.contains("the number format \"[Blu]0\" was left out ([Blu] is no format code); its values show as "
                                  "General"));
    EXPECT_EQ(problems.filter("64,000").size(), 1);
    const QString styles = testing_fakes::readXlsxPart(path, "xl/styles.xml");
    EXPECT_FALSE(styles.contains("[Blu]"));
    const QRegularExpression count("<cellXfs count=\"(\\d+)\"");
    const auto match = count.match(styles);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1).toInt(), 64000);
}

// The check the fuzz target makes of every package it saves, on a sound and a damaged one.
TEST(XlsxSaverTest, SavedPackagesHaveWellFormedPartsAndUniqueSheetNames)
{
    WorkbookModel book("Book1");
    book.insertSheet(0, "Straße")->setCell(0, 0, Cell::ofText("a < b & \"c\""));
    book.insertSheet(1, "Summary");
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.xlsx");
    saveXlsx(book, path);
    QByteArray bytes = testing_fakes::readFile(path);
    EXPECT_EQ(testing_fakes::packageProblem(bytes), "");
    bytes.chop(10); // the end of the central directory cut off
    EXPECT_EQ(testing_fakes::packageProblem(bytes), "no end of central directory");
}

} // namespace
