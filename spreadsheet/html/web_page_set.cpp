/*
 * Reads a workbook saved as a web page by matching regular expressions over the raw UTF-8 bytes,
 * with no HTML parse. workbookBlock finds the x:ExcelWorkbook block in a bounded window around the
 * first "ExcelWorksheets", and listedSheets, ownSheetName and listedActiveSheet search only the
 * text it returns. sheetFileIsHidden and linkedStyleSheets work on a sheet file instead, each
 * within a fixed-size prefix or window. Names and addresses pass through decodeEntities so
 * character references come out as characters. Each compiled expression is thread_local, so each
 * thread builds it once.
 */
#include "spreadsheet/html/web_page_set.h"

#include <QRegularExpression>

namespace spreadsheet {

namespace {

// Numeric references are replaced first and named ones after, with &amp; last so "&amp;lt;" ends
// as "&lt;" and not "<". Example: "&#x41;" gives hex 41, which is 'A'. A reference whose value is
// 0, above 0x10FFFF, or fails to parse is removed with nothing in its place.
QString decodeEntities(QString text)
{
    // Group 1 is "x" for a hexadecimal reference and empty for a decimal one; it picks the base
    // passed to toUInt.
    thread_local const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Copies the plain text between the previous reference and this one.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        last = m.capturedEnd();
    }
    // The text after the last reference, or all of it when there is none.
    out += QStringView(text).mid(last);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// Case-insensitive so tags match in any case; dot matches newlines so the lazy bodies can span
// lines.
const QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// The contents of the x:ExcelWorkbook block, without its tags; cut is true when the size bound
// ended the text rather than the closing tag.
struct Block
{
    QString text;
    bool cut = false;
};

Block workbookBlock(const QByteArray &utf8)
{
    // The block sits near the top, inside a conditional comment, a little before the list of
    // sheets; it is looked for only there, and read up to its bound.
    const qsizetype at = utf8.indexOf("ExcelWorksheets");
    if (at < 0)
        return {};
    // The window starts 4096 bytes before the marker, or at the file's start, and spans
    // kMaxWorkbookBlockBytes.
    const qsizetype from = std::max<qsizetype>(0, at - 4096);
    // QByteArray::toLower keeps the length, so an offset found in lower is the same offset in
    // utf8.
    const QByteArray lower = utf8.mid(from, kMaxWorkbookBlockBytes).toLower();
    static constexpr QByteArrayView kOpen = "<x:excelworkbook>";
    const qsizetype open = lower.indexOf(kOpen);
    if (open < 0)
        return {};
    // start is an offset into utf8, just past the opening tag. Example: from 1000 and open 20 give
    // 1000 + 20 + 17 = 1037.
    const qsizetype start = from + open + kOpen.size();
    const qsizetype close = lower.indexOf("</x:excelworkbook>", open);
    // Continuing the example, close 500 gives a length of 1000 + 500 - 1037 = 463 bytes.
    if (close >= 0)
        return {QString::fromUtf8(utf8.mid(start, from + close - start)), false};
    // A block with no end within the bound: when the file goes on past the bound, the block is
    // too large and what it lists before the bound is read; when the file ends first, there is
    // no block.
    if (utf8.size() <= from + kMaxWorkbookBlockBytes)
        return {};
    // A sheet entry split by the bound has no closing tag, so the entry pattern does not match it
    // and listedSheets leaves it out.
    return {QString::fromUtf8(utf8.mid(start, from + kMaxWorkbookBlockBytes - start)), true};
}

} // namespace

SheetListing listedSheets(const QByteArray &utf8)
{
    SheetListing listing;
    const Block block = workbookBlock(utf8);
    // No block, or an empty one, gives no sheets and cut false.
    if (block.text.isEmpty())
        return listing;
    listing.cut = block.cut;
    thread_local const QRegularExpression sheet(QStringLiteral("<x:ExcelWorksheet>(.*?)</x:ExcelWorksheet>"), kOptions);
    thread_local const QRegularExpression name(QStringLiteral("<x:Name>(.*?)</x:Name>"), kOptions);
    // The HRef value may be in either kind of quote and cannot itself contain a quote character.
    thread_local const QRegularExpression source(QStringLiteral("<x:WorksheetSource\\s+HRef\\s*=\\s*[\"']([^\"']*)[\"']"), kOptions);
    thread_local const QRegularExpression hidden(QStringLiteral("<x:Visible>\\s*Sheet(Very)?Hidden\\s*</x:Visible>"), kOptions);
    for (auto it = sheet.globalMatch(block.text); it.hasNext();) {
        const QString body = it.next().captured(1);
        const auto n = name.match(body);
        const auto s = source.match(body);
        // An entry without both a name and a source, such as a sheet kept in the main file, is not
        // listed.
        if (!n.hasMatch() || !s.hasMatch())
            continue;
        // Text is trimmed before entities are decoded, so decoded spaces at the ends are kept.
        listing.sheets.push_back({decodeEntities(n.captured(1).trimmed()), decodeEntities(s.captured(1).trimmed()),
                          hidden.match(body).hasMatch()});
    }
    return listing;
}

QString ownSheetName(const QByteArray &utf8)
{
    const QString block = workbookBlock(utf8).text;
    if (block.isEmpty())
        return {};
    thread_local const QRegularExpression sheet(QStringLiteral("<x:ExcelWorksheet>(.*?)</x:ExcelWorksheet>"), kOptions);
    thread_local const QRegularExpression name(QStringLiteral("<x:Name>(.*?)</x:Name>"), kOptions);
    QString found;
    int count = 0;
    for (auto it = sheet.globalMatch(block); it.hasNext();) {
        const QString body = it.next().captured(1);
        // One entry pointing to a file of its own means the sheets are kept elsewhere, so the
        // answer is empty.
        if (body.contains(QLatin1String("WorksheetSource"), Qt::CaseInsensitive))
            return {};
        // An entry with no name leaves found empty.
        found = decodeEntities(name.match(body).captured(1).trimmed());
        ++count;
    }
    // Zero entries, or more than one, give an empty name.
    return count == 1 ? found : QString();
}

int listedActiveSheet(const QByteArray &utf8)
{
    // Only digits match, so a negative index is never read. Example: "<x:ActiveSheet> 2
    // </x:ActiveSheet>" gives 2. With no block, the empty text gives -1.
    thread_local const QRegularExpression active(QStringLiteral("<x:ActiveSheet>\\s*(\\d+)\\s*</x:ActiveSheet>"), kOptions);
    const auto m = active.match(workbookBlock(utf8).text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool sheetFileIsHidden(const QByteArray &utf8)
{
    thread_local const QRegularExpression hidden(QStringLiteral("<x:WorksheetOptions>.*?<x:Visible>\\s*Sheet(Very)?Hidden"),
                                           kOptions);
    // Only the first "WorksheetOptions" is used; the window starts 64 bytes before it so the "<x:"
    // prefix of the tag is inside, and runs 64 KB.
    const qsizetype at = utf8.indexOf("WorksheetOptions");
    return at >= 0 && hidden.match(QString::fromUtf8(utf8.mid(std::max<qsizetype>(0, at - 64), 1 << 16))).hasMatch();
}

QStringList linkedStyleSheets(const QByteArray &utf8)
{
    thread_local const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // rel must begin with "stylesheet" as a whole word, so "stylesheets" or "alternate stylesheet"
    // do not match.
    thread_local const QRegularExpression rel(QStringLiteral("\\brel\\s*=\\s*[\"']?\\s*stylesheet\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // One of three alternatives captures the value: double-quoted, single-quoted or bare.
    thread_local const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Links stand in the head: the first 64 KB hold it in every web-page set.
    const QString head = QString::fromUtf8(utf8.left(1 << 16));
    QStringList sheets;
    for (auto it = link.globalMatch(head); it.hasNext();) {
        const QString tag = it.next().captured();
        if (!rel.match(tag).hasMatch())
            continue;
        const auto address = href.match(tag);
        if (address.hasMatch())
            sheets << (address.captured(1) + address.captured(2) + address.captured(3)).trimmed();
    }
    return sheets;
}

} // namespace spreadsheet
