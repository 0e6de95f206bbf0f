#include "spreadsheet/xlsx/xlsx_saver.h"

#include "spreadsheet/xlsx/xlsx_shared_strings.h"
#include "spreadsheet/xlsx/xlsx_styles.h"
#include "spreadsheet/xlsx/xlsx_worksheet.h"
#include "spreadsheet/xlsx/xml_text.h"
#include "spreadsheet/xlsx/zip_writer.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

#include <memory>

namespace spreadsheet {

namespace {

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kRelationships[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kOfficeRelationship[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string contentTypes(int sheets)
{
    std::string xml = kXmlHead;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (int i = 1; i <= sheets; ++i) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    xml += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "</Types>";
    return xml;
}

std::string relationship(const std::string &id, const char *type, const std::string &target, bool outside = false)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kOfficeRelationship + type + "\" Target=\"" + target +
           (outside ? "\" TargetMode=\"External\"/>" : "\"/>");
}

std::string packageRelationships()
{
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">" +
           relationship("rId1", "officeDocument", "xl/workbook.xml") +
           relationship("rId2", "extended-properties", "docProps/app.xml") +
           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
           "core-properties\" Target=\"docProps/core.xml\"/></Relationships>";
}

// Who made the workbook and when: the program, now (UTC).
std::string coreProperties()
{
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    return std::string(kXmlHead) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>Tabulon</dc:creator>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:created>"
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:modified></cp:coreProperties>";
}

std::string applicationProperties()
{
    return std::string(kXmlHead) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Tabulon</Application></Properties>";
}

std::string workbookXml(const WorkbookModel &workbook)
{
    std::string xml = kXmlHead;
    xml += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<bookViews><workbookView activeTab=\"" +
           std::to_string(workbook.activeIndex()) + "\"/></bookViews><sheets>";
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        const SheetModel &sheet = *workbook.sheet(i);
        xml += "<sheet name=\"";
        appendXmlAttribute(xml, sheet.name());
        xml += "\" sheetId=\"" + std::to_string(i + 1) + "\"";
        // The sheet shown on opening cannot be hidden.
        if (sheet.isHidden() && i != workbook.activeIndex())
            xml += " state=\"hidden\"";
        xml += " r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    }
    xml += "</sheets></workbook>";
    return xml;
}

std::string workbookRelationships(int sheets)
{
    std::string xml = std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">";
    for (int i = 1; i <= sheets; ++i)
        xml += relationship("rId" + std::to_string(i), "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml");
    xml += relationship("rId" + std::to_string(sheets + 1), "styles", "styles.xml");
    xml += relationship("rId" + std::to_string(sheets + 2), "sharedStrings", "sharedStrings.xml");
    xml += "</Relationships>";
    return xml;
}

std::string linkRelationships(const std::vector<QString> &targets)
{
    std::string xml = std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        std::string target;
        appendXmlAttribute(target, targets[i]);
        xml += relationship("rId" + std::to_string(i + 1), "hyperlink", target, true);
    }
    xml += "</Relationships>";
    return xml;
}

SaveProblems writePackage(const WorkbookModel &workbook, ZipWriter &zip)
{
    const int sheets = workbook.sheetCount();
    zip.addPart("[Content_Types].xml", contentTypes(sheets));
    zip.addPart("_rels/.rels", packageRelationships());
    zip.addPart("docProps/app.xml", applicationProperties());
    zip.addPart("docProps/core.xml", coreProperties());
    zip.addPart("xl/workbook.xml", workbookXml(workbook));
    zip.addPart("xl/_rels/workbook.xml.rels", workbookRelationships(sheets));

    XlsxStyles styles;
    XlsxSharedStrings strings;
    SaveProblems problems;
    for (int i = 0; i < sheets; ++i) {
        WorksheetPart part;
        const std::string number = std::to_string(i + 1);
        part.name = "xl/worksheets/sheet" + number + ".xml";
        part.active = i == workbook.activeIndex();
        writeWorksheet(zip, *workbook.sheet(i), part, styles, strings);
        if (!part.outside.empty())
            zip.addPart("xl/worksheets/_rels/sheet" + number + ".xml.rels", linkRelationships(part.outside));
        problems.contentLost += part.problems;
    }
    strings.write(zip);
    zip.addPart("xl/styles.xml", styles.xml());
    problems.lookLost += styles.problems();
    zip.finish();
    return problems;
}

SaveFailureKind kindOf(const platform::Failure &failure)
{
    return failure.kind() == platform::FailureKind::DiskFull ? SaveFailureKind::DiskFull : SaveFailureKind::WriteFailed;
}

// Why the temporary file could not be created, in the words the user can act on.
SaveFailure creationFailure(const QString &path, const platform::Failure &failure, platform::FileSystem &fileSystem)
{
    const QString folder = QFileInfo(path).absolutePath();
    const platform::PathInfo info = fileSystem.pathInfo(folder);
    if (!info.isFolder())
        return SaveFailure(SaveFailureKind::FolderMissing, QStringLiteral("the folder does not exist"));
    if (!info.ownerWritable)
        return SaveFailure(SaveFailureKind::FolderReadOnly, QStringLiteral("the folder cannot be written to"));
    return SaveFailure(kindOf(failure), failure.text());
}

// What is at the output path may be replaced only when it is a file the user may write and not
// one the workbook was made from.
void checkTarget(const platform::PathInfo &target, const SaveSettings &settings)
{
    using Type = platform::PathInfo::Type;
    switch (target.type) {
    case Type::Missing:
        return;
    case Type::Folder:
        throw SaveFailure(SaveFailureKind::NotAFile, QStringLiteral("it is a folder, not a file"));
    case Type::Other:
        throw SaveFailure(SaveFailureKind::NotAFile,
                          QStringLiteral("it is not a regular file but a link, a device, a pipe or a socket"));
    case Type::File:
        break;
    }
    if (std::find(settings.keep.begin(), settings.keep.end(), target.identity) != settings.keep.end())
        throw SaveFailure(SaveFailureKind::WouldReplaceAnInput,
                          QStringLiteral("it is one of the files the workbook was made from"));
    if (!target.writable)
        throw SaveFailure(SaveFailureKind::ReadOnly, QStringLiteral("the file is read-only"));
}

} // namespace

SaveProblems saveXlsx(const WorkbookModel &workbook, const QString &path, const SaveSettings &settings)
{
    if (workbook.sheetCount() == 0)
        throw SaveFailure(SaveFailureKind::NothingToSave, QStringLiteral("the workbook has no sheets"));
    platform::FileSystem &fileSystem = *settings.fileSystem;
    const platform::PathInfo target = fileSystem.pathInfo(path, platform::Links::DoNotFollow);
    checkTarget(target, settings);

    // Written beside the target under a short name of its own, so that two saves to one path never
    // write into each other's file and a target name at the length limit still saves.
    platform::CreatedFile temporary;
    try {
        temporary = fileSystem.createUniqueFile(QFileInfo(path).absolutePath(), QStringLiteral(".tabulon-"));
    } catch (const platform::Failure &failure) {
        throw creationFailure(path, failure, fileSystem);
    }
    SaveProblems problems;
    try {
        ZipWriter zip(std::move(temporary.file), settings.compressionLevel);
        zip.setZip64ForEveryPart(settings.zip64Parts);
        problems = writePackage(workbook, zip);
        if (target.isFile())
            fileSystem.setPermissions(temporary.path, target.permissions); // the replaced file's
        fileSystem.rename(temporary.path, path);
    } catch (const platform::Failure &failure) {
        fileSystem.remove(temporary.path);
        throw SaveFailure(kindOf(failure), failure.text());
    } catch (...) {
        fileSystem.remove(temporary.path);
        throw;
    }
    return problems;
}

} // namespace spreadsheet
