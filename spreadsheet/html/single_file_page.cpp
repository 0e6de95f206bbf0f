#include "spreadsheet/html/single_file_page.h"

#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/text_decoding.h"

namespace spreadsheet {

namespace {

// A location as it is compared: dot segments resolved and percent escapes decoded, so that
// "My%20Book_files/sheet001.htm" and "My Book_files/./sheet001.htm" name the same part.
QString comparable(const QUrl &url)
{
    return QUrl::fromPercentEncoding(url.adjusted(QUrl::NormalizePathSegments).toEncoded());
}

} // namespace

SingleFilePage::SingleFilePage(const QByteArray &bytes, const MimeLimits &limits)
    : m_message(readMimeMessage(bytes, limits)), m_limits(limits)
{
    const std::vector<MimePart> &parts = m_message.parts;
    for (int i = 0; i < int(parts.size()); ++i) {
        const MimePart &part = parts[size_t(i)];
        if (m_page < 0 && part.type == "text/html" && (m_message.start.isEmpty() || part.contentId == m_message.start))
            m_page = i;
        if (!part.location.isEmpty()) {
            const QString location = comparable(QUrl(part.location));
            // A later part at the same location does not replace the first.
            if (!m_byLocation.contains(location))
                m_byLocation.insert(location, i);
            if (!m_byFoldedLocation.contains(location.toCaseFolded()))
                m_byFoldedLocation.insert(location.toCaseFolded(), i);
        }
        if (!part.contentId.isEmpty() && !m_byContentId.contains(part.contentId))
            m_byContentId.insert(part.contentId, i);
    }
    // A `start` naming no HTML part is a slip of the program that wrote the page: take the first.
    for (int i = 0; m_page < 0 && i < int(parts.size()); ++i)
        if (parts[size_t(i)].type == "text/html")
            m_page = i;
    if (m_page < 0)
        throw OpenFailure(OpenFailureKind::NotHtml, QStringLiteral("the single-file page holds no HTML part"));
}

SetFile SingleFilePage::locate(const QString &address, SetFileKind kind, const QString &from)
{
    const SetFile found = member(partNamed(address, from));
    // As a set on disk never reads its main file as a sheet, the page is no sheet of its own.
    if (kind == SetFileKind::Sheet && found.path == QString::number(m_page))
        return {QString(), QStringLiteral("it is the single-file page's own page"), 0};
    return found;
}

int SingleFilePage::partNamed(const QString &address, const QString &from) const
{
    QString written = address.trimmed();
    written.replace(u'\\', u'/');
    if (written.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
        return m_byContentId.value(QUrl::fromPercentEncoding(written.mid(4).toUtf8()).toUtf8(), -1);
    if (written.isEmpty())
        return -1;
    bool known = false;
    const int relativeTo = from.isEmpty() ? m_page : from.toInt(&known);
    const QString base = known || from.isEmpty() ? m_message.parts[size_t(relativeTo)].location : QString();
    const QUrl url(written);
    const QString wanted = comparable(base.isEmpty() ? url : QUrl(base).resolved(url));
    // Pages saved on a system whose file names ignore case may write a name in another case.
    return m_byLocation.value(wanted, m_byFoldedLocation.value(wanted.toCaseFolded(), -1));
}

SetFile SingleFilePage::member(int index) const
{
    if (index < 0)
        return {QString(), QStringLiteral("it is not a part of the single-file page"), 0};
    return {QString::number(index), QString(), m_message.parts[size_t(index)].body.size()};
}

QByteArray SingleFilePage::readUtf8(const QString &member, qint64 maxBytes)
{
    bool ok = false;
    const int index = member.toInt(&ok);
    if (!ok || index < 0 || index >= int(m_message.parts.size()))
        throw OpenFailure(OpenFailureKind::Unreadable, QStringLiteral("the single-file page has no part %1").arg(member));
    const MimePart &part = m_message.parts[size_t(index)];
    if (part.body.size() > maxBytes)
        throw OpenFailure(OpenFailureKind::TooLarge, QStringLiteral("its part holds %1 KB, more than the %2 KB allowed")
                                                         .arg(part.body.size() >> 10)
                                                         .arg(maxBytes >> 10));
    auto decoded = m_decoded.find(index);
    if (decoded == m_decoded.end())
        decoded = m_decoded.insert(index, decodeHtmlToUtf8(part.body, part.charset));
    return *decoded;
}

} // namespace spreadsheet
