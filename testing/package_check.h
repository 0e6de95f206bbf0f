#pragma once
// Reads a saved .xlsx package back with nothing but zlib and checks what every reader needs:
// each part is well-formed XML and the sheet names are unique as readers compare them. For the
// fuzz target, which has no independent reader at hand.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace testing_fakes {

namespace package_detail {

inline std::uint32_t u32(const QByteArray &b, qsizetype at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
inline std::uint16_t u16(const QByteArray &b, qsizetype at)
{
    std::uint16_t v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

inline QByteArray inflateRaw(const char *data, std::size_t size, std::size_t expected)
{
    QByteArray out(qsizetype(expected), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(expected);
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.avail_out == 0 ? out : QByteArray();
}

} // namespace package_detail

// An empty text when the package at `bytes` is sound, else what is wrong with it. Packages of
// several gigabytes (Zip64) are not read here.
inline QString packageProblem(const QByteArray &bytes)
{
    using namespace package_detail;
    const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + 22 > bytes.size())
        return QStringLiteral("no end of central directory");
    qsizetype at = qsizetype(u32(bytes, end + 16));
    const int entries = u16(bytes, end + 10);
    QSet<QString> names;
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > bytes.size() || u32(bytes, at) != 0x02014b50)
            return QStringLiteral("central directory entry %1 is damaged").arg(e);
        const std::uint32_t compressed = u32(bytes, at + 20), size = u32(bytes, at + 24);
        const std::uint16_t nameLength = u16(bytes, at + 28), extra = u16(bytes, at + 30), comment = u16(bytes, at + 32);
        const qsizetype local = qsizetype(u32(bytes, at + 42));
        const QString name = QString::fromUtf8(bytes.constData() + at + 46, nameLength);
        at += 46 + nameLength + extra + comment;
        if (local + 30 > bytes.size())
            return name + QStringLiteral(": local header outside the file");
        const qsizetype data = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
        if (data + qsizetype(compressed) > bytes.size())
            return name + QStringLiteral(": data outside the file");
        const QByteArray part = inflateRaw(bytes.constData() + data, compressed, size);
        if (part.size() != qsizetype(size))
            return name + QStringLiteral(": does not inflate");
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) {
            xml.readNext();
            if (name == QLatin1String("xl/workbook.xml") && xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                const QString sheet = xml.attributes().value(QLatin1String("name")).toString().toCaseFolded();
                if (names.contains(sheet))
                    return QStringLiteral("two sheets are named \"%1\"").arg(sheet);
                names.insert(sheet);
            }
        }
        if (xml.hasError())
            return name + QStringLiteral(": not well-formed XML: ") + xml.errorString();
    }
    return {};
}

} // namespace testing_fakes
