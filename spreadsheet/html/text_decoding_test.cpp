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

// Every label a browser knows reads as the set it stands for, through the converters Qt has.
TEST(TextDecodingTest, EveryBrowserLabelNamesItsSet)
{
    const struct
    {
        const char *label;
        QByteArray bytes;
        const char *expected; // UTF-8
    } cases[] = {
        {"ks_c_5601-1987", "\xB0\xA1", "\xEA\xB0\x80"},       // 가
        {"euc-kr", "\xB0\xA1", "\xEA\xB0\x80"},
        {"x-sjis", "\x82\xCC", "\xE3\x81\xAE"},               // の
        {"x-euc-jp", "\xA4\xCE", "\xE3\x81\xAE"},
        {"windows-874", "\xA1", "\xE0\xB8\x81"},               // ก
        {"tis-620", "\xA1", "\xE0\xB8\x81"},
        {"gb2312", "\xD6\xD0", "\xE4\xB8\xAD"},               // 中
        {"latin1", "\x80", "\xE2\x82\xAC"},                    // windows-1252, as browsers read it
        {"x-user-defined", "\x80", "\xEF\x9E\x80"},            // U+F780
        {"iso-8859-16", "\xAA", "\xC8\x98"},                    // Ș, through iconv
        {"shift_jis", "\x82 z", "\xEF\xBF\xBD z"},               // a broken pair is U+FFFD, not a control
    };
    for (const auto &c : cases) {
        const QByteArray page = "<meta charset=\"" + QByteArray(c.label) + "\">" + c.bytes;
        EXPECT_EQ(decodeHtmlToUtf8(page), "<meta charset=\"" + QByteArray(c.label) + "\">" + c.expected) << c.label;
    }
}

// A page that declares nothing is UTF-8 when it reads as UTF-8 but for a stray byte, else the
// detector's guess: a Russian report in windows-1251 comes out in Cyrillic.
TEST(TextDecodingTest, APageThatDeclaresNothingIsGuessed)
{
    const QByteArray russian = "<table><tr><td>\xD1\xE8\xEC\xE2\xEE\xEB</td><td>\xCA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE"
                               "</td><td>\xD1\xF3\xEC\xEC\xE0</td></tr><tr><td>\xCE\xF2\xF7\xB8\xF2 \xEE \xEF\xF0\xEE"
                               "\xE4\xE0\xE6\xE0\xF5 \xE7\xE0 \xEA\xE2\xE0\xF0\xF2\xE0\xEB</td></tr></table>";
    const QString decoded = QString::fromUtf8(decodeHtmlToUtf8(russian));
    EXPECT_TRUE(decoded.contains(QStringLiteral("Символ"))) << decoded.toStdString();
    EXPECT_TRUE(decoded.contains(QStringLiteral("Отчёт о продажах за квартал"))) << decoded.toStdString();

    // UTF-8 with one stray byte stays UTF-8; the byte becomes U+FFFD.
    const QByteArray stray = "<p>Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, M\xC3\xBCnchen \xE9 und D\xC3\xBCsseldorf</p>";
    EXPECT_EQ(QString::fromUtf8(decodeHtmlToUtf8(stray)),
              QString::fromUtf8("<p>Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, M\xC3\xBCnchen \xEF\xBF\xBD und D\xC3\xBCsseldorf</p>"));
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
