#pragma once
// Reading a MIME message, as single-file web pages are written (multipart/related, RFC 2045, 2046
// and 2557), into its leaf parts, each decoded from its transfer encoding.
//
// Written here rather than taken from a mail library. GMime (Debian's libgmime-3.0) was measured on
// the same files: on a 49 MB workbook page both take its parts apart in 0.2 to 0.3 s, far below
// the time the sheets' HTML takes, but GMime let a broken quoted-printable escape and broken
// base64 through without a word, has no bound on the number of parts (200,000 parts took 3 s and
// 400 MB before anything could refuse them) nor on a header's length (a 20 MB header read whole),
// and brings GLib's object system, GIO and a crypto library into the worker. What these pages use
// (headers, boundaries, nested multiparts, quoted-printable and base64) is small, and this
// reader stops at bounds of its own and says what is broken.

#include <QByteArray>
#include <QString>

#include <vector>

namespace spreadsheet {

struct MimePart
{
    QByteArray type;      // "text/html", lower case; "text/plain" when the part states none
    QByteArray charset;   // the charset parameter, lower case; empty when the part states none
    QString location;     // Content-Location, resolved against the enclosing multiparts' locations
    QByteArray contentId; // Content-ID without its angle brackets
    QByteArray body;      // decoded from its Content-Transfer-Encoding
};

// What one message may hold. Decoding only shrinks a part, so the parts together never hold more
// than the file itself, whose size the opener already counted against the memory it may use.
struct MimeLimits
{
    int maxParts = 10000;
    int maxDepth = 16; // multiparts inside multiparts
    qint64 maxPartBytes = qint64(128) << 20;
    qint64 maxHeaderBytes = qint64(64) << 10; // one part's header block
};

struct MimeMessage
{
    std::vector<MimePart> parts; // the leaves, in the order they stand in the file
    QByteArray start;            // the Content-ID the root's `start` parameter names, without brackets
};

// Whether `bytes` begin with a MIME header block that states a MIME version or a multipart
// content type; any other file is a page of its own, whatever its name.
bool isMimeMessage(const QByteArray &bytes);

// The leaf parts of the message in `bytes`. Throws OpenFailure for a broken boundary, a broken
// transfer encoding or a bound passed, naming the part.
MimeMessage readMimeMessage(const QByteArray &bytes, const MimeLimits &limits = MimeLimits());

} // namespace spreadsheet
