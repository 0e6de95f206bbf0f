/*
 * Stores the shipped sample files as one encoded setting and adds them back to the file list.
 * saveSampleList joins full paths with '|' and stores encodeText's result as Snapshot;
 * loadSampleFiles decodes it, splits it and appends each existing path not yet listed, then offers
 * to open the folder. Both directions run through shift, which yields to the event loop once per
 * byte.
 */
#include "folders/sample_files.h"

#include "folders/list_matching_files.h"
#include "platform/file_system.h"

namespace folders {

namespace {

enum class Direction { Encode, Decode };

QString shift(const QByteArray &bytes, const QString &key, Direction direction, platform::EventLoop &loop)
{
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype k = 0;
    for (const char byte : bytes) {
        loop.yieldToEvents();
        const int c = static_cast<unsigned char>(byte);
        const int keyCode = key[k].unicode();
        // The key repeats: byte i uses key character i modulo the key length.
        k = (k + 1) % key.size();
        int result;
        if (direction == Direction::Encode) {
            result = c + keyCode;
            // Wrapping by 255 rather than 256 keeps every result within 1 to 255. Decoding undoes
            // it: 50 with 'n' (110) gives -60, plus 255 = 195.
            if (result > 255)
                result -= 255;
        } else {
            result = c - keyCode;
            if (result < 1)
                result += 255;
        }
        out.append(char(result));
    }
    // Encoded bytes map one to one onto Latin-1 characters; decoded bytes are the original UTF-8.
    return direction == Direction::Encode ? QString::fromLatin1(out) : QString::fromUtf8(out);
}

} // namespace

QString encodeText(const QString &text, const QString &key, platform::EventLoop &loop)
{
    return shift(text.toUtf8(), key, Direction::Encode, loop);
}

QString decodeText(const QString &text, const QString &key, platform::EventLoop &loop)
{
    // Each stored character stands for one byte; a character beyond U+00FF cannot have been
    // made by encodeText and keeps only its low byte.
    return shift(text.toLatin1(), key, Direction::Decode, loop);
}

void saveSampleList(const QString &programFolder, platform::SettingsStore &settings, platform::EventLoop &loop)
{
    const QString samples = programFolder + QStringLiteral("/Samples/");
    QString list;
    for (const QString &name : listMatchingFiles(programFolder + QStringLiteral("/Samples"), QStringLiteral("*.*")).names)
        list += samples + name + u'|';
    // Drops the trailing '|'; with no files the list stays empty and an empty setting is stored.
    if (!list.isEmpty())
        list.chop(1);
    settings.writeSetting(QStringLiteral("Snapshot"), encodeText(list, kSampleKey, loop));
}

bool isInList(const filelist::FileList &list, const QString &path)
{
    bool found = false;
    // Positions are 1-based; once found is true the || skips further entryText reads.
    for (long i = 1; i <= list.entryCount(); ++i)
        found = found || list.entryText(i) == path;
    return found;
}

void loadSampleFiles(const SampleContext &c)
{
    const QString stored = c.settings.readSetting(QStringLiteral("Snapshot"), platform::booleanWord(false));
    const QString decoded = decodeText(stored, kSampleKey, c.loop);
    // Splitting an empty text would give one empty path, hence the check.
    const QStringList paths = decoded.isEmpty() ? QStringList() : decoded.split(u'|');
    for (const QString &path : paths) {
        // A recorded path whose file is gone is skipped silently.
        if (c.fileSystem.pathInfo(path).exists() && !isInList(c.list, path))
            c.list.addEntry(path);
    }
    const auto answer = c.dialogs.messageBox(
        QStringLiteral("Would you like this software to open the folder where these sample files are stored (so that "
                       "you can view them before working with them)?"),
        platform::MessageButtons::YesNo, platform::MessageIcon::None);
    const QString folder = c.programFolder + QStringLiteral("/Samples/");
    // The warning appears only when the user said Yes, an opener is set and it reports failure;
    // with no opener nothing is opened.
    if (answer == platform::MessageAnswer::Yes && c.openFolder && !c.openFolder(folder))
        c.dialogs.messageBox(QStringLiteral("The folder of the sample files could not be opened: this desktop has no "
                                            "application that shows folders.\r\n\r\nThe files are in %1")
                                 .arg(folder),
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning);
}

} // namespace folders
