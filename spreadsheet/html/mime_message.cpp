/*
 * Splits a MIME message into its leaf parts. messageStart skips leading noise, then Reader::read
 * parses one entity's headers with readEntity and its Content-Type with parseContentType. A
 * multipart entity recurses through readMultipart for each body between boundary lines; any other
 * entity is decoded by its transfer encoding into a MimePart. Reader holds the limits, the
 * MimeMessage being filled and a running count of entities, which both bounds their total and
 * numbers parts in error texts. isMimeMessage is a lighter check that reads only the first header
 * block and never throws.
 */
#include "spreadsheet/html/mime_message.h"

#include "spreadsheet/html/html_opener.h"

#include <QUrl>

#include <cstring>

namespace spreadsheet {

namespace {

// One header line, unfolded: the name is lower-cased so lookups can compare it exactly, and the
// value is trimmed of surrounding white space.
struct Header
{
    QByteArray name; // lower case
    QByteArray value;
};

// One entity: its headers and where its body lies in the message.
struct Entity
{
    std::vector<Header> headers;
    QByteArrayView body;

    // The first header of that name wins, and `name` must be lower case to match the stored names.
    // An absent header gives an empty array, which callers read as not stated.
    QByteArray value(const char *name) const
    {
        for (const Header &header : headers)
            if (header.name == name)
                return header.value;
        return {};
    }
};

// A Content-Type: its lower-cased type and its parameters (names lower-cased).
struct ContentType
{
    QByteArray type;
    std::vector<std::pair<QByteArray, QByteArray>> parameters;

    // Parameter names are matched exactly, so `name` must be lower case. The first occurrence
    // wins, and a missing one gives an empty array.
    QByteArray parameter(const char *name) const
    {
        for (const auto &[key, value] : parameters)
            if (key == name)
                return value;
        return {};
    }
};

// A size in the unit that reads best.
QString amount(qint64 bytes)
{
    // Sizes are truncated, not rounded: 2047 bytes show as 1 KB, and 1048575 bytes as 1023 KB.
    if (bytes >= (1 << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= (1 << 10))
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Only space and tab count; line breaks are left to lineAt.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The line starting at `at`: its end (before CR LF or LF) and where the next line starts.
std::pair<qsizetype, qsizetype> lineAt(QByteArrayView text, qsizetype at)
{
    // A last line without a newline ends at the text's end, and its next start equals the size,
    // which ends the callers' loops.
    const qsizetype newline = text.indexOf('\n', at);
    if (newline < 0)
        return {text.size(), text.size()};
    // When the newline is the line's first byte the line is empty; without the `newline > at`
    // test, a CR just before `at` would put end before at and give a negative length.
    const qsizetype end = newline > at && text[newline - 1] == '\r' ? newline - 1 : newline;
    return {end, newline + 1};
}

// Any byte outside printable ASCII above the space rejects the name, whether char is signed or
// not, since negative bytes fail the first test.
bool isHeaderName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (c <= ' ' || c >= 127)
            return false;
    return true;
}

// The headers at the start of `text` up to the empty line that ends them; `body` is the rest.
// A line that is neither a header nor the continuation of one makes the entity broken.
Entity readEntity(QByteArrayView text, const MimeLimits &limits, const QString &where)
{
    Entity entity;
    qsizetype at = 0;
    while (at < text.size()) {
        // The bound is checked at each line start, so a single long line is read whole and the
        // block is refused on the line after it. A 300-byte header with a 256-byte bound fails
        // there.
        if (at > limits.maxHeaderBytes)
            throw OpenFailure(OpenFailureKind::TooLarge,
                              QStringLiteral("the headers of %1 run past %2").arg(where, amount(limits.maxHeaderBytes)));
        const auto [end, next] = lineAt(text, at);
        const QByteArrayView line = text.sliced(at, end - at);
        at = next;
        // An empty line ends the headers, and the body starts right after its line break.
        if (line.isEmpty()) {
            entity.body = text.sliced(at);
            return entity;
        }
        // A leading space or tab continues the previous header, joined by one space. As the first
        // line it falls through, and the tab inside the name then fails isHeaderName.
        if (isSpace(line[0]) && !entity.headers.empty()) {
            entity.headers.back().value += ' ' + line.trimmed().toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // The error quotes at most 60 bytes of the line.
        if (colon < 0 || !isHeaderName(line.first(colon)))
            throw OpenFailure(OpenFailureKind::ParserFailed,
                              QStringLiteral("%1 has a broken header line \"%2\"")
                                  .arg(where, QString::fromLatin1(line.first(std::min<qsizetype>(line.size(), 60)))));
        entity.headers.push_back({line.first(colon).toByteArray().toLower(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    // Reached when the text ends without an empty line: every line was a header.
    entity.body = text.sliced(text.size()); // headers only: an empty body
    return entity;
}

// Splits `type; name=value; ...`: the type before the first ';' is trimmed and lower-cased, and
// then each parameter is read from its ';'. Values are not lower-cased. For `text/html; format;
// charset="Windows-1252"` the result is type text/html and one parameter, charset=Windows-1252,
// because `format` has no '=' before the next ';'.
ContentType parseContentType(const QByteArray &value)
{
    ContentType parsed;
    qsizetype at = value.indexOf(';');
    parsed.type = (at < 0 ? value : value.left(at)).trimmed().toLower();
    while (at >= 0 && at < value.size()) {
        ++at; // past the ';'
        const qsizetype equals = value.indexOf('=', at);
        // Once no '=' is left, no more parameters are read, even if text follows.
        if (equals < 0)
            break;
        const qsizetype nextParameter = value.indexOf(';', at);
        if (nextParameter >= 0 && nextParameter < equals) {
            at = nextParameter; // a parameter without a value says nothing
            continue;
        }
        const QByteArray name = value.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        while (at < value.size() && isSpace(value[at]))
            ++at;
        QByteArray parameter;
        // Inside quotes a backslash takes the next byte as it is. An unterminated quote takes the
        // rest of the value, and the search for ';' from the end then gives -1, which ends the
        // loop.
        if (at < value.size() && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                parameter += value[at];
            }
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            // mid with -1 takes the rest of the value when no ';' follows.
            parameter = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end;
        }
        // Duplicate names are all kept; parameter() returns the first.
        parsed.parameters.emplace_back(name, parameter);
    }
    return parsed;
}

// Trims, strips one pair of angle brackets and trims inside them, so `< main@x >` gives `main@x`.
// An id without both brackets is only trimmed.
QByteArray withoutBrackets(QByteArray id)
{
    id = id.trimmed();
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2).trimmed();
    return id;
}

// Hex digits of both cases are accepted; -1 marks any other byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: `=XX` gives the byte XX, `=` at the end of a line joins it to the next, and
// white space at the end of a line was added on the way and goes (RFC 2045, 6.7).
QByteArray decodeQuotedPrintable(QByteArrayView text, const QString &where)
{
    // Decoding never writes more bytes than it reads, so an output of the input's size is enough,
    // and it is truncated at the end.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *write = out.data();
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [end, next] = lineAt(text, at);
        qsizetype last = end;
        // Trailing spaces and tabs are set aside before escapes are read, so `=  ` at a line end
        // still counts as a soft break.
        while (last > at && isSpace(text[last - 1]))
            --last;
        bool joined = false;
        for (qsizetype i = at; i < last; ++i) {
            // Runs of plain characters are copied whole.
            const auto *escape = static_cast<const char *>(std::memchr(text.data() + i, '=', size_t(last - i)));
            // plain is the count of bytes before the next '=' or before the trimmed line end.
            const qsizetype plain = (escape ? escape - text.data() : last) - i;
            std::memcpy(write, text.data() + i, size_t(plain));
            write += plain;
            i += plain;
            if (i == last)
                break;
            // An '=' as the last byte of the trimmed line is a soft break: its line break is not
            // copied, so the next line joins on.
            if (i + 1 == last) {
                joined = true;
                break;
            }
            // An escape needs two more bytes on this line, so `=4` before a line end gives high -1
            // and is reported. `=3D` gives 3 * 16 + 13 = 61.
            const int high = i + 2 < last ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0)
                throw OpenFailure(OpenFailureKind::ParserFailed,
                                  QStringLiteral("%1 has a broken quoted-printable escape \"%2\"")
                                      .arg(where, QString::fromLatin1(text.sliced(i, std::min<qsizetype>(3, last - i)))));
            *write++ = char(high * 16 + low);
            i += 2;
        }
        // Hard line breaks are copied as written, CR LF or bare LF, without normalizing.
        if (!joined)
            for (qsizetype i = end; i < next; ++i)
                *write++ = text[i]; // the line break as it was
        at = next;
    }
    out.truncate(write - out.constData());
    return out;
}

QByteArray decodeBase64(QByteArrayView text, const QString &where)
{
    // Line breaks, spaces and tabs are removed first, because the aborting decoder would reject
    // them.
    QByteArray compact(text.size(), Qt::Uninitialized);
    char *write = compact.data();
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            *write++ = c;
    compact.truncate(write - compact.constData());
    // With AbortOnBase64DecodingErrors, a byte outside the alphabet, such as '*', fails the decode
    // instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(std::move(compact), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw OpenFailure(OpenFailureKind::ParserFailed, QStringLiteral("%1 holds broken base64").arg(where));
    return std::move(decoded.decoded);
}

// Walks one message depth first and appends each leaf to the MimeMessage in file order. m_count
// carries across the recursion, so one Reader serves one message read from the top.
class Reader
{
public:
    Reader(const MimeLimits &limits, MimeMessage &message) : m_limits(limits), m_message(message) {}

    void read(QByteArrayView text, const QUrl &base, int depth)
    {
        // Every entity counts, containers included. With maxParts 3, a root holding three leaves
        // is refused on the fourth entity.
        if (++m_count > m_limits.maxParts)
            throw OpenFailure(OpenFailureKind::TooLarge,
                              QStringLiteral("the message holds more than %1 parts").arg(m_limits.maxParts));
        // The root is "the message"; each later entity, container or leaf, is numbered from 1 in
        // the order it is met.
        const QString where = m_count == 1 ? QStringLiteral("the message") : QStringLiteral("part %1").arg(m_count - 1);
        const Entity entity = readEntity(text, m_limits, where);
        const ContentType type = parseContentType(entity.value("content-type"));
        // A relative location resolves against `base`, the location of the nearest enclosing
        // multipart that states one. With no base, the location stays as written.
        QUrl location = QUrl(QString::fromUtf8(entity.value("content-location")));
        if (!base.isEmpty() && !location.isEmpty())
            location = base.resolved(location);
        // Only the top entity's start parameter is read; start parameters of nested multiparts are
        // ignored.
        if (m_count == 1)
            m_message.start = withoutBrackets(type.parameter("start"));
        if (type.type.startsWith("multipart/")) {
            // depth counts the multiparts already entered, so maxDepth 2 allows two nested
            // multipart levels and refuses a third.
            if (depth >= m_limits.maxDepth)
                throw OpenFailure(OpenFailureKind::TooLarge,
                                  QStringLiteral("%1 nests multiparts deeper than %2 levels").arg(where).arg(m_limits.maxDepth));
            // A multipart that states a location passes it down as the base; otherwise the
            // inherited base carries on.
            readMultipart(entity.body, type.parameter("boundary"), location.isEmpty() ? base : location, depth + 1, where);
            return;
        }
        MimePart part;
        part.type = type.type.isEmpty() ? QByteArray("text/plain") : type.type;
        part.charset = type.parameter("charset").toLower();
        part.location = location.toString();
        part.contentId = withoutBrackets(entity.value("content-id"));
        // The encoding name is trimmed and lower-cased, so `8BIT` matches "8bit".
        part.body = decode(entity.body, entity.value("content-transfer-encoding").trimmed().toLower(), where);
        // The bound applies to the decoded size: a decoded body of 2048 bytes against a 1024-byte
        // bound is reported as 2 KB against 1 KB.
        if (part.body.size() > m_limits.maxPartBytes)
            throw OpenFailure(OpenFailureKind::TooLarge,
                              QStringLiteral("%1 holds %2; a part may hold at most %3")
                                  .arg(where, amount(part.body.size()), amount(m_limits.maxPartBytes)));
        m_message.parts.push_back(std::move(part));
    }

private:
    // 7bit, 8bit, binary and an absent encoding all copy the body unchanged.
    static QByteArray decode(QByteArrayView body, const QByteArray &encoding, const QString &where)
    {
        if (encoding == "quoted-printable")
            return decodeQuotedPrintable(body, where);
        if (encoding == "base64")
            return decodeBase64(body, where);
        if (encoding.isEmpty() || encoding == "7bit" || encoding == "8bit" || encoding == "binary")
            return body.toByteArray();
        throw OpenFailure(OpenFailureKind::ParserFailed,
                          QStringLiteral("%1 has the unknown transfer encoding \"%2\"").arg(where, QString::fromLatin1(encoding.left(40))));
    }

    // The body between the boundary lines; what stands before the first and after the closing one
    // is not part of the message.
    void readMultipart(QByteArrayView body, const QByteArray &boundary, const QUrl &base, int depth, const QString &where)
    {
        // An empty boundary and one over 200 bytes get the same message.
        if (boundary.isEmpty() || boundary.size() > 200)
            throw OpenFailure(OpenFailureKind::ParserFailed, QStringLiteral("%1 is a multipart without a boundary").arg(where));
        const QByteArray delimiter = "--" + boundary;
        // Text before the first boundary line is the preamble and is skipped.
        qsizetype at = findDelimiter(body, delimiter, 0);
        if (at < 0)
            throw OpenFailure(OpenFailureKind::ParserFailed,
                              QStringLiteral("%1 never meets its boundary \"%2\"").arg(where, QString::fromLatin1(boundary)));
        for (;;) {
            qsizetype after = at + delimiter.size();
            // `--` right after the delimiter marks the closing boundary; the epilogue after it is
            // not read.
            if (body.sliced(after).startsWith("--"))
                return; // the closing boundary
            // The part starts on the line after the delimiter, so any white space after the
            // boundary on that line goes with it.
            const qsizetype start = lineAt(body, after).second;
            const qsizetype next = findDelimiter(body, delimiter, start);
            if (next < 0)
                throw OpenFailure(OpenFailureKind::ParserFailed,
                                  QStringLiteral("%1 ends without its closing boundary").arg(where));
            // The line break before a boundary belongs to the boundary.
            qsizetype end = next;
            if (end > start && body[end - 1] == '\n')
                --end;
            if (end > start && body[end - 1] == '\r')
                --end;
            // Each part is read again as a whole entity, so nested multiparts recurse under the
            // same count and limits.
            read(body.sliced(start, std::max(start, end) - start), base, depth);
            at = next;
        }
    }

    // Where the next line from `from` on that is a boundary line begins, or -1.
    static qsizetype findDelimiter(QByteArrayView body, const QByteArray &delimiter, qsizetype from)
    {
        // A match counts only at a line start, followed by an optional `--`, then optional spaces
        // or tabs, then a line break or the end. So `--=_b` in the middle of a line, or `--=_bx`,
        // is text.
        for (qsizetype at = from; at <= body.size();) {
            const qsizetype found = body.indexOf(delimiter, at);
            if (found < 0)
                return -1;
            // found == 0 lets a body begin directly with its boundary.
            const bool lineStart = found == 0 || body[found - 1] == '\n';
            qsizetype after = found + delimiter.size();
            if (lineStart && body.sliced(after).startsWith("--"))
                after += 2;
            while (after < body.size() && isSpace(body[after]))
                ++after;
            if (lineStart
                && (after == body.size() || body[after] == '\n' || (body[after] == '\r' && after + 1 < body.size()
                                                                      && body[after + 1] == '\n')))
                return found;
            // The search resumes one byte on, so a match that overlaps a rejected one is still
            // found.
            at = found + 1;
        }
        return -1;
    }

    const MimeLimits &m_limits;
    MimeMessage &m_message;
    int m_count = 0;
};

// Where the headers begin: past a byte-order mark and blank lines that some programs write first.
QByteArrayView messageStart(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // All leading CR and LF bytes go, so the first header may follow any number of blank lines.
    while (text.startsWith("\r") || text.startsWith("\n"))
        text = text.sliced(1);
    return text;
}

} // namespace

// Reads only the first header block, at most 64 KB, and returns false on any line that is neither
// a header nor a continuation. It returns true only when there is a MIME-Version header or a
// multipart Content-Type.
bool isMimeMessage(const QByteArray &bytes)
{
    QByteArrayView text = messageStart(bytes);
    // 64 << 10 is 65536 bytes; a longer header block is judged on what fits.
    text = text.first(std::min<qsizetype>(text.size(), 64 << 10));
    bool mime = false;
    bool sawHeader = false;
    for (qsizetype at = 0; at < text.size();) {
        const auto [end, next] = lineAt(text, at);
        const QByteArrayView line = text.sliced(at, end - at);
        at = next;
        if (line.isEmpty())
            break;
        if (isSpace(line[0])) {
            // A continuation before any header means the text does not start with headers.
            if (!sawHeader)
                return false;
            continue; // a header folded onto this line
        }
        sawHeader = true;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || !isHeaderName(line.first(colon)))
            return false;
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray().toLower();
        // Names and values are lower-cased, so `Multipart/Related` counts as multipart.
        if (name == "mime-version" || (name == "content-type" && value.startsWith("multipart/")))
            mime = true;
    }
    return mime;
}

MimeMessage readMimeMessage(const QByteArray &bytes, const MimeLimits &limits)
{
    MimeMessage message;
    QByteArrayView text = messageStart(bytes);
    // The top entity starts with no base URL and at depth 0.
    Reader(limits, message).read(text, QUrl(), 0);
    return message;
}

} // namespace spreadsheet
