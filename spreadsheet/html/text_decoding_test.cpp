#include "spreadsheet/html/text_decoding.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

struct Case
{
    const char *name;
    QByteArray bytes;
    QString expected;
};

TEST(TextDecodingTest, FindsTheCharacterSetAsABrowserDoes)
{
    const QString cafe = QString::fromUtf8("caf\xC3\xA9");
    const Case cases[] = {
        {"utf-8 without declaration", QByteArray("caf\xC3\xA9"), cafe},
        {"utf-8 BOM", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), cafe},
        {"utf-16 LE BOM", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), cafe},
        {"utf-16 BE BOM", QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9", 10), cafe},
        {"windows-1252 guessed", QByteArray("caf\xE9 \x80"), cafe + QString::fromUtf8(" \xE2\x82\xAC")},
        {"meta charset", QByteArray("<meta charset=\"iso-8859-1\">caf\xE9"), "<meta charset=\"iso-8859-1\">" + cafe},
        {"http-equiv", QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\x93q\x94"),
         QString::fromUtf8("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\xE2\x80\x9Cq\xE2\x80\x9D")},
        {"BOM beats meta", QByteArray("\xEF\xBB\xBF<meta charset=windows-1252>\xC3\xA9"),
         QString::fromUtf8("<meta charset=windows-1252>\xC3\xA9")},
        {"invalid utf-8 declared", QByteArray("<meta charset=utf-8>a\xFF" "b"),
         QString::fromUtf8("<meta charset=utf-8>a\xEF\xBF\xBD" "b")},
        {"truncated utf-16", QByteArray("\xFF\xFE" "a\0b", 5), QString::fromUtf8("a\xEF\xBF\xBD")},
        {"unknown label", QByteArray("<meta charset=x-nonsense>ok"), "<meta charset=x-nonsense>ok"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(decodeHtmlToUtf8(c.bytes)), c.expected) << c.name;
}

// Whether a page is UTF-8 is judged on every byte, wherever a character outside ASCII stands in
// a long run of ASCII (the run is read eight bytes at a time).
TEST(TextDecodingTest, AByteOutsideAsciiCountsWhereverItStands)
{
    for (int at = 0; at <= 24; ++at) {
        const QByteArray before(at, 'a');
        const QByteArray after(24 - at, 'z');
        SCOPED_TRACE(at);
        // A valid two-byte character keeps the page UTF-8...
        EXPECT_EQ(QString::fromUtf8(decodeHtmlToUtf8(before + "\xC3\xA9" + after)),
                  QString::fromLatin1(before) + QChar(0xE9) + QString::fromLatin1(after));
        // ...a lone byte past ASCII makes it windows-1252, as a browser guesses.
        EXPECT_EQ(QString::fromUtf8(decodeHtmlToUtf8(before + "\xE9" + after)),
                  QString::fromLatin1(before) + QChar(0xE9) + QString::fromLatin1(after));
        EXPECT_EQ(QString::fromUtf8(decodeHtmlToUtf8(before + "\x80" + after)),
                  QString::fromLatin1(before) + QChar(0x20AC) + QString::fromLatin1(after));
    }
}

TEST(TextDecodingTest, DeclarationCountsOnlyInTheFirst1024Bytes)
{
    QByteArray late(1100, ' ');
    late += "<meta charset=windows-1252>";
    EXPECT_TRUE(declaredCharset(late).isEmpty());
    EXPECT_EQ(declaredCharset("<meta charset='Shift_JIS'>"), "shift_jis");
}

} // namespace

namespace {

// A declaration behind a long script is found once the guess has been made, as browsers do, but
// never over a byte-order mark or a declaration within the first 1024 bytes.
TEST(TextDecodingTest, ALateDeclarationDecodesAGuessedPageAgain)
{
    const QByteArray script = "<script>" + QByteArray(2000, 'x') + " var s = '<meta charset=koi8-r>';</script>";
    const QByteArray text1250 = "bli\xBF" "ej";
    const QString right = QString::fromUtf8("bli\xC5\xBC" "ej");
    const QString guessed = QString::fromUtf8("bli\xC2\xBF" "ej"); // windows-1252: "bli¿ej"
    struct LateCase
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"late declaration in the head",
         "<html><head>" + script + "<meta charset=\"windows-1250\"><title>t</title></head><body>" + text1250, right},
        {"http-equiv in the head", "<head>" + script + "<meta http-equiv=Content-Type content='text/html; charset=windows-1250'>" + text1250, right},
        {"a declaration in the body does not count", "<head>" + script + "</head><body><meta charset=windows-1250>" + text1250, guessed},
        {"a declaration inside a comment does not count", "<head>" + script + "<!-- <meta charset=windows-1250> -->" + text1250, guessed},
        {"a BOM wins", "\xEF\xBB\xBF<head>" + script + "<meta charset=windows-1250></head>bli\xC5\xBC" "ej", right},
        {"an early declaration wins", "<meta charset=windows-1252>" + script + "<meta charset=windows-1250>" + text1250, guessed},
    };
    for (const LateCase &c : cases)
        EXPECT_TRUE(QString::fromUtf8(decodeHtmlToUtf8(c.bytes)).endsWith(c.expected)) << c.name;
}

} // namespace
