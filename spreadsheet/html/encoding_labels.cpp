/*
 * Turns a character-set label found in a page into the converter name of the encoding it selects.
 * It uses a table of families, each pairing one encoding with every label that selects it. On the
 * first call the table is flattened once into a hash from label to encoding. Lookups trim and
 * lower-case the label, so "UTF8 " and "utf8" agree. An unknown label yields an empty QByteArray.
 */
#include "spreadsheet/html/encoding_labels.h"

#include <QHash>

namespace spreadsheet {

namespace {

// One encoding and the labels that select it; each label is written in lower case because lookups
// lower-case their key, so an upper-case entry here would never match.
struct Family
{
    const char *encoding; // as Qt's converters name it
    // Several labels may name one encoding; in the utf-8 family the UTF-16 labels also map to
    // "utf-8".
    std::initializer_list<const char *> labels;
};

// From the WHATWG Encoding Standard's table of labels.
const Family kFamilies[] = {
    {"utf-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8",
               "utf-16", "utf-16le", "utf-16be", "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff",
               "unicodefffe"}},
    {"ibm866", {"866", "cp866", "csibm866", "ibm866"}},
    {"iso-8859-2", {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
                    "iso_8859-2:1987", "l2", "latin2"}},
    {"iso-8859-3", {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
                    "iso_8859-3:1988", "l3", "latin3"}},
    {"iso-8859-4", {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
                    "iso_8859-4:1988", "l4", "latin4"}},
    {"iso-8859-5", {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
                    "iso_8859-5", "iso_8859-5:1988"}},
    {"iso-8859-6", {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
                    "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
                    "iso_8859-6", "iso_8859-6:1987"}},
    {"iso-8859-7", {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
                    "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"iso-8859-8", {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
                    "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"iso-8859-8-i", {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"iso-8859-10", {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"iso-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"iso-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"iso-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"iso-8859-16", {"iso-8859-16"}},
    {"koi8-r", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"koi8-u", {"koi8-ru", "koi8-u"}},
    {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252", {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
                      "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
                      "us-ascii", "windows-1252", "x-cp1252"}},
    {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254", {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
                      "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    // Browsers decode every GBK label as gb18030, its superset.
    {"gb18030", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58",
                 "x-gbk", "gb18030"}},
    {"Big5-HKSCS", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"euc-jp", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"iso-2022-jp", {"csiso2022jp", "iso-2022-jp"}},
    {"windows-31j", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
    {"windows-949", {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
                     "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"}},
    {"x-user-defined", {"x-user-defined"}},
};

} // namespace

QByteArray encodingForLabel(QByteArray label)
{
    // A static local built by a lambda: the hash is filled once, on the first call, and C++ runs
    // that initializer only once even when several threads call at the same time.
    static const QHash<QByteArray, QByteArray> byLabel = [] {
        QHash<QByteArray, QByteArray> table;
        for (const Family &family : kFamilies) {
            // insert replaces an existing key, so a label listed under two families would keep the
            // later family's encoding.
            for (const char *l : family.labels)
                table.insert(l, family.encoding);
        }
        return table;
    }();
    // Trimming and lower-casing let " Shift_JIS" find "shift_jis" and give "windows-31j"; a
    // missing label gives QHash's default, an empty QByteArray.
    return byLabel.value(label.trimmed().toLower());
}

} // namespace spreadsheet
