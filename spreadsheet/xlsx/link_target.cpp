#include "spreadsheet/xlsx/link_target.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

namespace spreadsheet {

namespace {

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Characters a URI holds as they are (brackets aside, which depend on where they stand).
bool isUriChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || QByteArrayView("-._~:/?#@!$&'()*+,;=").contains(char(c));
    // The characters an IRI may hold beyond ASCII.
    return (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF)
        || (c >= 0x10000 && c <= 0x10FFFD && (c & 0xFFFE) != 0xFFFE);
}

void appendEscaped(QString &out, char32_t c)
{
    for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
        out += QStringLiteral("%%1").arg(unsigned(quint8(byte)), 2, 16, QLatin1Char('0')).toUpper();
}

// Every character the URI cannot hold escaped; "%" kept only where it starts an escape; brackets
// escaped too when `keepBrackets` is false.
QString escaped(const QString &text, bool keepBrackets)
{
    QString out;
    out.reserve(text.size());
    const QList<uint> units = text.toUcs4();
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        if (c == '%') {
            const bool startsEscape = i + 2 < units.size() + 0 && units[i + 1] < 0x80 && units[i + 2] < 0x80
                && isHex(QChar(char16_t(units[i + 1]))) && isHex(QChar(char16_t(units[i + 2])));
            out += startsEscape ? QStringLiteral("%") : QStringLiteral("%25");
        } else if ((c == '[' || c == ']') && keepBrackets) {
            out += QChar(char16_t(c));
        } else if (isUriChar(c)) {
            out += QString::fromUcs4(&c, 1);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

// The host of a web address in ASCII, or nothing when it cannot be one.
std::optional<QString> asciiHost(const QString &host, bool webScheme)
{
    if (host.startsWith(u'[')) {
        static const QRegularExpression literal(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
        return literal.match(host).hasMatch() ? std::optional<QString>(host) : std::nullopt;
    }
    if (host.contains(u':') || host.contains(u'[') || host.contains(u']'))
        return std::nullopt; // two ports, or a bracket that opens nothing
    if (!webScheme)
        return escaped(host, false);
    if (host.isEmpty())
        return std::nullopt;
    const QString decoded = QUrl::fromPercentEncoding(host.toUtf8());
    bool ascii = true;
    for (QChar c : decoded)
        ascii = ascii && c.unicode() < 0x80;
    // A web host is names of letters, digits and hyphens (underscores kept, as some hosts have
    // them) between dots: a space, a brace or anything else a URL parser refuses in a host makes
    // no address to follow, and the link is left out with a warning.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*\\.?$"));
    QString ascii7;
    if (ascii && !decoded.contains(u'%')) {
        ascii7 = decoded;
    } else {
        const QByteArray ace = QUrl::toAce(decoded);
        if (ace.isEmpty())
            return std::nullopt;
        ascii7 = QString::fromLatin1(ace);
    }
    if (!hostName.match(ascii7).hasMatch())
        return std::nullopt;
    return ascii7;
}

} // namespace

std::optional<QString> linkTargetUri(const QString &address)
{
    static const QRegularExpression schemeRe(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    const auto scheme = schemeRe.match(address);
    if (!scheme.hasMatch()) {
        QString relative = escaped(address, false);
        const qsizetype firstEnd = relative.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
        if (relative.left(firstEnd < 0 ? relative.size() : firstEnd).contains(u':'))
            relative.prepend(QStringLiteral("./"));
        return relative;
    }
    const QString schemeText = scheme.captured(0);
    const QString rest = address.mid(schemeText.size());
    if (!rest.startsWith(QStringLiteral("//")))
        return schemeText + escaped(rest, false);
    const qsizetype authorityEnd = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")), 2);
    const QString authority = rest.mid(2, authorityEnd < 0 ? -1 : authorityEnd - 2);
    const QString after = authorityEnd < 0 ? QString() : rest.mid(authorityEnd);
    const qsizetype at = authority.lastIndexOf(u'@');
    const QString userinfo = at < 0 ? QString() : authority.left(at + 1);
    QString hostPort = authority.mid(at + 1);
    QString port;
    static const QRegularExpression portRe(QStringLiteral(":[0-9]*$"));
    if (const auto m = portRe.match(hostPort); m.hasMatch() && !hostPort.endsWith(u']')) {
        port = m.captured(0);
        hostPort.chop(port.size());
    }
    const QString lower = schemeText.toLower();
    const bool web = lower == QLatin1String("http:") || lower == QLatin1String("https:") || lower == QLatin1String("ftp:");
    const auto host = asciiHost(hostPort, web);
    if (!host)
        return std::nullopt;
    // As a URL parser reads them: an empty port is the default one, and an "@" inside the user
    // part is part of it ("user:p@ss@host" is the user "user" with the password "p@ss").
    if (web && port == QLatin1String(":"))
        port.clear();
    QString user = escaped(userinfo, false);
    if (!user.isEmpty()) {
        user.chop(1); // the "@" that ends it
        user.replace(u'@', QStringLiteral("%40"));
        user += u'@';
    }
    return schemeText + QStringLiteral("//") + user + *host + port + escaped(after, false);
}

} // namespace spreadsheet
