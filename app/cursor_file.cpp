/*
 * Reads a .cur or .ico file whole and makes a QCursor from it. Qt decodes the picture, first as
 * the format the header names and then as any format it knows. A cursor's hotspot comes from its
 * first directory entry; any other file uses the picture's centre.
 */
#include "app/cursor_file.h"

#include "core/guarded_procedure.h"
#include "platform/file_system.h"

#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace app {

QCursor loadCursorFile(const QString &path, platform::FileSystem &fileSystem)
{
    QByteArray bytes;
    try {
        bytes = platform::readWholeFile(path, fileSystem);
    } catch (const platform::Failure &failure) {
        throw platform::RuntimeFailure(QStringLiteral("The pointer file %1 cannot be read: %2").arg(path, failure.text()));
    }
    QImage image;
    // ICONDIR (6 bytes) then the first ICONDIRENTRY (16 bytes): for a cursor (type 2) its
    // fields at offsets 4 and 6 hold the hotspot.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // The 22-byte minimum keeps the reads at offsets 2, 10 and 12 inside the buffer.
    const bool isCursor = bytes.size() >= 22 && qFromLittleEndian<quint16>(data + 2) == 2;
    if (!image.loadFromData(bytes, isCursor ? "CUR" : "ICO") && !image.loadFromData(bytes))
        throw platform::RuntimeFailure(QStringLiteral("The pointer file %1 is not a picture").arg(path));
    int hotX = image.width() / 2;
    int hotY = image.height() / 2;
    if (isCursor) {
        hotX = qFromLittleEndian<quint16>(data + 6 + 4);
        hotY = qFromLittleEndian<quint16>(data + 6 + 6);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace app
