#pragma once
// Turning the bytes of an HTML file into UTF-8 for the parser. The character set is found as a
// browser finds it: a byte-order mark first, then a <meta> declaration near the start (or, once,
// one later in the head), read by its WHATWG label; a page that declares none is UTF-8 when it
// reads as UTF-8 but for a stray byte or two, else the detector's guess, else windows-1252.
// Bytes that do not decode become U+FFFD.

#include <QByteArray>
#include <QString>

namespace spreadsheet {

// The encoding label declared by a <meta charset> or http-equiv Content-Type within the first
// 1024 bytes, lower-cased; empty when there is none.
QByteArray declaredCharset(const QByteArray &bytes);

// Below this many bytes past ASCII a page gives the detector too little to go on.
constexpr qsizetype kMinBytesToDetect = 8;

// `bytes` as UTF-8, whatever they were written in.
QByteArray decodeHtmlToUtf8(const QByteArray &bytes);

// The same for a file whose container states its character set (a part of a single-file page):
// as a browser lets a server's charset win, the stated one decides after a byte-order mark, and
// a page's own declaration only when the stated one is missing or unknown.
QByteArray decodeHtmlToUtf8(const QByteArray &bytes, const QByteArray &statedCharset);

} // namespace spreadsheet
