#pragma once
// File names are bytes, and not every byte string is UTF-8 (a page saved under a Latin-1 name,
// say). Qt's own decoding turns such bytes into U+FFFD, under every locale, so a name read that
// way can never be opened again. The program therefore carries a name as text in which each byte
// that is not part of valid UTF-8 is held as one unpaired low surrogate, U+DC80 to U+DCFF (the
// byte plus 0xDC00): no decoded text holds such a unit, so turning the name back into bytes
// gives exactly the bytes it came from. It is the convention Python calls "surrogateescape",
// which is also how a JSON reader sees such a name in the run report ("\udce9").
//
// Every name that goes to or comes from the system goes through these two functions; a name
// shown to the user goes through nameForDisplay (escaped) or nameAsText (U+FFFD).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

class QUrl;

namespace platform {

// The name whose bytes are `bytes`: valid UTF-8 decoded, every other byte held as U+DC80 + byte.
QString nameFromBytes(const QByteArray &bytes);
// The bytes of `name`: the UTF-8 of its text, every held byte as itself. A unit no decoding
// makes (any other unpaired surrogate) is written as "?", as Qt writes it.
QByteArray nameBytes(QStringView name);

// Whether unit `i` of `text` holds a byte that is not UTF-8; the byte is unit - 0xDC00.
bool isHeldByte(QStringView text, qsizetype i);
// Whether `text` holds any such byte.
bool holdsBytes(QStringView text);

// `text` with each held byte written as \xNN, as messages show it.
QString nameForDisplay(QStringView text);
// `text` with each held byte as U+FFFD, for where only text can go (a sheet name, a label).
QString nameAsText(QStringView text);

// `text` as a terminal or a dialog may show it: held bytes and control characters (below 32 but
// the line break, 127 to 159) written as \xNN, so that a file's text can neither move the cursor
// nor pass for something else.
QString textForDisplay(QStringView text);

// The arguments of `argv` after the program's name, as names: Qt's own list has U+FFFD in place
// of the bytes of a file name that are not UTF-8.
QStringList argumentsAsNames(int argc, const char *const *argv);
// The local file a file: URL names (a dropped file), its percent-escaped bytes kept as they are.
QString localFileOfUrl(const QUrl &url);

} // namespace platform
