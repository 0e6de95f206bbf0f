/*
 * Frames the messages between the opening process and its worker. Writers build each message
 * whole; readers append incoming bytes to a buffer and call a take function, which returns nothing
 * until a whole message is there and only then removes it from the buffer. A malformed answer
 * throws OpenerFailure of kind WorkerFailed.
 */
#include "spreadsheet/opener/worker_protocol.h"

#include "platform/file_names.h"

#include "spreadsheet/model/disposer.h"
#include "spreadsheet/model/workbook_codec.h"

#include <cstring>

namespace spreadsheet::worker {

namespace {

// Copies the value's bytes as they lie in memory; peek reads them back the same way.
template <typename T>
void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
std::optional<T> peek(const QByteArray &buffer, qsizetype at)
{
    // Too few bytes yet: nothing, so the caller waits for more.
    if (buffer.size() < at + qsizetype(sizeof(T)))
        return std::nullopt;
    T value;
    std::memcpy(&value, buffer.constData() + at, sizeof value);
    return value;
}

[[noreturn]] void garbled()
{
    throw OpenerFailure(OpenerFailureKind::WorkerFailed, QStringLiteral("the program that opens files answered nonsense"));
}

} // namespace

QByteArray request(const QString &path)
{
    const QByteArray bytes = platform::nameBytes(path);
    QByteArray out;
    // A 10-byte path goes out as 14 bytes: 4 of length, then the path.
    put(out, std::uint32_t(bytes.size()));
    return out + bytes;
}

std::optional<QString> takeRequest(QByteArray &buffer)
{
    const auto length = peek<std::uint32_t>(buffer, 0);
    if (!length || buffer.size() < 4 + qsizetype(*length))
        return std::nullopt;
    QString path = platform::nameFromBytes(buffer.mid(4, qsizetype(*length)));
    buffer.remove(0, 4 + qsizetype(*length));
    return path;
}

QByteArray workbookAnswer(const std::string &encoded)
{
    QByteArray out;
    out.reserve(qsizetype(encoded.size()) + 9);
    out.append('W');
    put(out, std::uint64_t(encoded.size()));
    out.append(encoded.data(), qsizetype(encoded.size()));
    return out;
}

QByteArray failureAnswer(OpenerFailureKind kind, const QString &reason)
{
    const QByteArray bytes = platform::nameBytes(reason); // it may name the file
    QByteArray out;
    out.append('F');
    put(out, std::uint8_t(kind));
    put(out, std::uint32_t(bytes.size()));
    return out + bytes;
}

bool takeStarted(QByteArray &buffer)
{
    if (buffer.isEmpty() || buffer[0] != kStarted)
        return false;
    buffer.remove(0, 1);
    return true;
}

std::optional<Answer> takeAnswer(QByteArray &buffer)
{
    if (buffer.isEmpty())
        return std::nullopt;
    Answer answer;
    if (buffer[0] == 'W') {
        const auto length = peek<std::uint64_t>(buffer, 1);
        // The workbook is decoded only once all 9 + length bytes are there; the 9 are the 'W' tag
        // and the 8-byte length.
        if (!length || std::uint64_t(buffer.size()) < 9 + *length)
            return std::nullopt;
        try {
            answer.workbook = freedInBackground(decodeWorkbook(std::string_view(buffer.constData() + 9, size_t(*length))));
        } catch (const DecodeFailure &) {
            garbled();
        }
        // Removed only after decoding succeeded, so a throw leaves the buffer as it was.
        buffer.remove(0, qsizetype(9 + *length));
        return answer;
    }
    // Any first byte other than 'W' or 'F' is not an answer.
    if (buffer[0] != 'F')
        garbled();
    const auto kind = peek<std::uint8_t>(buffer, 1);
    const auto length = peek<std::uint32_t>(buffer, 2);
    // 6 bytes of header: the 'F' tag, the kind and the 4-byte length.
    if (!kind || !length || buffer.size() < 6 + qsizetype(*length))
        return std::nullopt;
    if (*kind > std::uint8_t(OpenerFailureKind::WorkerFailed))
        garbled();
    answer.failureKind = OpenerFailureKind(*kind);
    answer.failure = platform::nameFromBytes(buffer.mid(6, qsizetype(*length)));
    buffer.remove(0, 6 + qsizetype(*length));
    return answer;
}

} // namespace spreadsheet::worker
