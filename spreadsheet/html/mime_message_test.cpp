// The MIME reader on messages written the ways single-file pages are written, and broken ones.
#include "spreadsheet/html/html_opener.h"
#include "spreadsheet/html/mime_message.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

// A message of one multipart/related with `parts` (each its headers, an empty line and its body).
QByteArray related(const std::vector<QByteArray> &parts, const QByteArray &rootHeaders = QByteArray())
{
    // rootHeaders is appended straight after the boundary parameter, so `; start=...` adds a
    // parameter to the root's Content-Type. The preamble and the epilogue around the parts check
    // that both are skipped.
    QByteArray message = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"=_b\"" + rootHeaders
        + "\r\n\r\npreamble, not part of the message\r\n";
    for (const QByteArray &part : parts)
        message += "--=_b\r\n" + part + "\r\n";
    return message + "--=_b--\r\nepilogue\r\n";
}

TEST(MimeMessageTest, TellsMessagesFromPages)
{
    // The cases cover a folded Content-Type after LF-only lines, a byte-order mark with a blank
    // line and a mixed-case type, a non-multipart Content-Type, MIME text inside HTML, a header
    // without a colon, a first line starting with a tab, and empty input.
    const struct
    {
        const char *text;
        bool mime;
    } cases[] = {
        {"MIME-Version: 1.0\r\nX-Document-Type: Workbook\r\nContent-Type: multipart/related; boundary=x\r\n\r\n", true},
        {"From: <Saved by Blink>\nSubject: a\nMIME-Version: 1.0\nContent-Type: multipart/related;\n\ttype=\"text/html\";\n"
         "\tboundary=\"x\"\n\n",
         true},
        {"\xEF\xBB\xBF\r\nContent-Type: Multipart/Related; boundary=x\r\n\r\n", true},
        {"Content-Type: text/html\r\n\r\n<p>a header but no MIME</p>", false},
        {"<html><body>MIME-Version: 1.0</body></html>", false},
        {"MIME-Version 1.0\r\n\r\n", false},
        {"\tMIME-Version: 1.0\r\n\r\n", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isMimeMessage(c.text), c.mime) << c.text;
}

TEST(MimeMessageTest, DecodesEachTransferEncoding)
{
    // The quoted-printable cases cover escapes in both hex cases, soft breaks followed by spaces,
    // and bare LF. The identity encodings must leave `=3D` as it is and keep a NUL byte, hence
    // QByteArray bodies with explicit lengths.
    const struct
    {
        const char *encoding;
        QByteArray body;
        QByteArray decoded;
    } cases[] = {
        {"quoted-printable", "<td class=3Dxl65>M=FCller</td>=\r\n<td>=3d2</td>",
         "<td class=xl65>M\xFCller</td><td>=2</td>"},
        {"quoted-printable", "soft break with spaces after it=  \r\nhere\r\nline end spaces go   \r\nend=", "soft break with spaces after ithere\r\nline end spaces go\r\nend"},
        {"quoted-printable", "bare line feeds =\nare fine\n", "bare line feeds are fine\n"},
        {"base64", "PHA+w6k8L3A+\r\nCg==\r\n", "<p>\xC3\xA9</p>\n"},
        {"7bit", "<p>as it is =3D</p>", "<p>as it is =3D</p>"},
        {"8BIT", "<p>\xE9</p>", "<p>\xE9</p>"},
        {"binary", QByteArray("a\0b", 3), QByteArray("a\0b", 3)},
        {"", "<p>none stated</p>", "<p>none stated</p>"},
    };
    for (const auto &c : cases) {
        QByteArray part = "Content-Type: text/html\r\n";
        // An empty encoding adds no header, which tests the default.
        if (*c.encoding)
            part += QByteArray("Content-Transfer-Encoding: ") + c.encoding + "\r\n";
        // Each body is wrapped alone in the related message, so it is part 1 and the only leaf.
        const MimeMessage message = readMimeMessage(related({part + "\r\n" + c.body}));
        ASSERT_EQ(message.parts.size(), 1u) << c.encoding;
        EXPECT_EQ(message.parts[0].body, c.decoded) << c.encoding << ": " << c.body.toStdString();
    }
}

TEST(MimeMessageTest, ReadsHeadersLocationsAndNestedMultiparts)
{
    // The inner multipart states a directory location for its relative `sheet001.htm` to resolve
    // against. Its second part has a `format` parameter without a value and folds charset onto a
    // continuation line.
    const QByteArray inner = "Content-Type: multipart/alternative; boundary=inner\r\n"
                             "Content-Location: file:///C:/Reports/Book_files/\r\n\r\n"
                             "--inner\r\nContent-Type: text/plain\r\n\r\nplain\r\n"
                             "--inner\r\nContent-Location: sheet001.htm\r\nContent-Type: text/html; format;\r\n charset=\"Windows-1252\"\r\n\r\n"
                             "<p>inner</p>\r\n--inner--";
    // Three outer parts give four leaves: the main page, the inner multipart's two parts, and a
    // part whose first line is empty and so has no headers. The Content-ID has spaces inside its
    // brackets.
    const MimeMessage message = readMimeMessage(related(
        {"Content-Location: file:///C:/Reports/Book.htm\r\nContent-Type: text/html; charset=us-ascii\r\n"
         "Content-ID: < main@x >\r\n\r\n<p>main</p>",
         inner, "\r\nno headers at all"},
        "; start=\"<main@x>\""));
    ASSERT_EQ(message.parts.size(), 4u);
    EXPECT_EQ(message.start, "main@x");
    EXPECT_EQ(message.parts[0].contentId, "main@x");
    EXPECT_EQ(message.parts[0].location, "file:///C:/Reports/Book.htm");
    EXPECT_EQ(message.parts[0].charset, "us-ascii");
    EXPECT_EQ(message.parts[0].body, "<p>main</p>");
    EXPECT_EQ(message.parts[1].body, "plain");
    EXPECT_EQ(message.parts[2].type, "text/html");
    EXPECT_EQ(message.parts[2].charset, "windows-1252");
    // Resolution runs against the inner multipart's location, since the root states none.
    EXPECT_EQ(message.parts[2].location, "file:///C:/Reports/Book_files/sheet001.htm");
    // A part with no Content-Type comes back as text/plain.
    EXPECT_EQ(message.parts[3].type, "text/plain");
    EXPECT_EQ(message.parts[3].body, "no headers at all");
}

TEST(MimeMessageTest, ABoundaryInsideALineIsText)
{
    // `--=_b` in the middle of a line and `--=_bx` at a line start are both text, because a
    // boundary line needs the delimiter at a line start followed only by `--`, spaces or a line
    // break.
    const MimeMessage message = readMimeMessage(related({"Content-Type: text/html\r\n\r\n<p>--=_b in a line</p>\r\n--=_bx\r\nstill"}));
    ASSERT_EQ(message.parts.size(), 1u);
    EXPECT_EQ(message.parts[0].body, "<p>--=_b in a line</p>\r\n--=_bx\r\nstill");
}

TEST(MimeMessageTest, BrokenMessagesAndBoundsAreReported)
{
    // Small limits let each bound fire on short input: 3 entities, 2 nesting levels, 1 KB per part
    // and 256 header bytes.
    MimeLimits small;
    small.maxParts = 3;
    small.maxDepth = 2;
    small.maxPartBytes = 1024;
    small.maxHeaderBytes = 256;
    const QByteArray html = "Content-Type: text/html\r\n\r\n";
    QByteArray deep = "Content-Type: text/html\r\n\r\nbottom";
    // deep wraps the HTML part in three multipart/mixed levels, d0 innermost and d2 outermost, one
    // level more than maxDepth 2 allows.
    for (int i = 0; i < 3; ++i)
        deep = "Content-Type: multipart/mixed; boundary=d" + QByteArray::number(i) + "\r\n\r\n--d" + QByteArray::number(i)
            + "\r\n" + deep + "\r\n--d" + QByteArray::number(i) + "--";
    // Each case gives the failure kind it expects and a phrase the failure text must contain.
    // Replacing `--=_b--` leaves the message without its closing boundary.
    const struct
    {
        const char *name;
        QByteArray message;
        OpenFailureKind kind;
        const char *says;
    } cases[] = {
        {"no closing boundary", related({html + "<p>one</p>"}).replace("--=_b--", "--=_c--"), OpenFailureKind::ParserFailed,
         "the message ends without its closing boundary"},
        {"a bad quoted-printable escape",
         related({"Content-Transfer-Encoding: quoted-printable\r\n" + html + "100 =G7 off"}), OpenFailureKind::ParserFailed,
         "part 1 has a broken quoted-printable escape \"=G7\""},
        {"an escape cut by the line end", related({"Content-Transfer-Encoding: quoted-printable\r\n" + html + "=4\r\nx"}),
         OpenFailureKind::ParserFailed, "broken quoted-printable escape \"=4\""},
        {"broken base64", related({"Content-Transfer-Encoding: base64\r\n" + html + "PHA+*<>"}),
         OpenFailureKind::ParserFailed, "part 1 holds broken base64"},
        {"an unknown encoding", related({"Content-Transfer-Encoding: x-uuencode\r\n" + html + "x"}),
         OpenFailureKind::ParserFailed, "the unknown transfer encoding \"x-uuencode\""},
        {"a boundary never met", "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=zz\r\n\r\n<p>x</p>",
         OpenFailureKind::ParserFailed, "the message never meets its boundary \"zz\""},
        {"no boundary stated", "MIME-Version: 1.0\r\nContent-Type: multipart/related\r\n\r\n--\r\n",
         OpenFailureKind::ParserFailed, "the message is a multipart without a boundary"},
        {"a broken header line", related({"Content-Type text/html\r\n\r\nx"}), OpenFailureKind::ParserFailed,
         "part 1 has a broken header line \"Content-Type text/html\""},
        {"more parts than allowed", related({html + "1", html + "2", html + "3"}), OpenFailureKind::TooLarge,
         "more than 3 parts"},
        {"multiparts nested too deep", "MIME-Version: 1.0\r\n" + deep, OpenFailureKind::TooLarge,
         "nests multiparts deeper than 2 levels"},
        {"a part larger than allowed", related({html + QByteArray(2048, 'x')}), OpenFailureKind::TooLarge,
         "part 1 holds 2 KB; a part may hold at most 1 KB"},
        {"headers past their bound", related({"X-Filler: " + QByteArray(300, 'y') + "\r\n" + html + "x"}),
         OpenFailureKind::TooLarge, "the headers of part 1 run past 256 bytes"},
    };
    for (const auto &c : cases) {
        try {
            readMimeMessage(c.message, small);
            // A case read without throwing fails the test.
            ADD_FAILURE() << c.name << " was read";
        } catch (const OpenFailure &failure) {
            EXPECT_EQ(failure.kind(), c.kind) << c.name;
            // Only a substring is checked, which pins the part numbering and the quoted text but
            // not the full wording.
            EXPECT_TRUE(failure.text().contains(QString::fromUtf8(c.says))) << c.name << ": " << failure.what();
        }
    }
    // The same messages within the default bounds are read.
    EXPECT_EQ(readMimeMessage(related({html + "1", html + "2", html + "3"})).parts.size(), 3u);
    // Within the default limits, the three-level nesting is read down to its single leaf.
    EXPECT_EQ(readMimeMessage("MIME-Version: 1.0\r\n" + deep).parts.at(0).body, "bottom");
}

} // namespace
