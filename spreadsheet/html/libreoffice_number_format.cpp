#include "spreadsheet/html/libreoffice_number_format.h"

#include <algorithm>
#include <array>

namespace spreadsheet {

namespace {

// What a language writes differently from the codes spreadsheets store.
struct Language
{
    bool decimalComma = false; // "#.##0,00": the period groups and the comma marks decimals
    bool groupSpace = false;   // "# ##0": a space groups
    char16_t year = u'Y';
    char16_t day = u'D';
    const char16_t *general = u"General";
};

Language languageOf(int lcid)
{
    switch (lcid & 0x3FF) {
    case 0x07: // German; Switzerland and Liechtenstein write the decimal point
        return {lcid != 0x0807 && lcid != 0x1407, false, u'J', u'T', u"Standard"};
    case 0x0C: // French
        return {true, true, u'A', u'J', u"Standard"};
    default:
        return {};
    }
}

constexpr std::array<std::pair<const char16_t *, const char16_t *>, 12> kColours{{
    {u"SCHWARZ", u"Black"}, {u"BLAU", u"Blue"}, {u"GRÜN", u"Green"}, {u"ROT", u"Red"},
    {u"WEISS", u"White"},   {u"GELB", u"Yellow"}, {u"NOIR", u"Black"}, {u"BLEU", u"Blue"},
    {u"VERT", u"Green"},    {u"ROUGE", u"Red"},   {u"BLANC", u"White"}, {u"JAUNE", u"Yellow"},
}};

// Names of the day of the week, which spreadsheets spell as days; the longest first. NNNN is the
// name followed by a separator. AAA and AAAA are English only (in French A is the year).
struct DayName
{
    const char16_t *word;
    const char16_t *spelled;
    bool englishOnly;
};
constexpr std::array<DayName, 5> kDayNames{{
    {u"NNNN", u"dddd\", \"", false}, {u"NNN", u"dddd", false}, {u"NN", u"ddd", false},
    {u"AAAA", u"dddd", true}, {u"AAA", u"ddd", true},
}};

bool startsWithWord(QStringView code, qsizetype i, QStringView word)
{
    return code.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool isPlaceholder(QChar c) { return c == u'#' || c == u'0' || c == u'?'; }

QString convert(QStringView code, const Language &language, bool english)
{
    QString out;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        if (c == u'"') {
            qsizetype close = code.indexOf(u'"', i + 1);
            close = close < 0 ? code.size() : close + 1;
            out += code.mid(i, close - i);
            i = close;
            continue;
        }
        if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            out += code.mid(i, 2);
            i += 2;
            continue;
        }
        if (c == u'[') {
            qsizetype close = code.indexOf(u']', i);
            close = close < 0 ? code.size() : close + 1;
            const QStringView inside = code.mid(i + 1, close - i - 2);
            QString bracket = code.mid(i, close - i).toString();
            for (const auto &[word, colour] : kColours) {
                if (inside.compare(QStringView(word), Qt::CaseInsensitive) == 0)
                    bracket = QStringLiteral("[%1]").arg(QString::fromUtf16(colour));
            }
            out += bracket;
            i = close;
            continue;
        }
        if (startsWithWord(code, i, language.general)) {
            out += QLatin1String("General");
            i += QStringView(language.general).size();
            continue;
        }
        // AM/PM and A/P before the letters, which may be a French year.
        if (startsWithWord(code, i, u"AM/PM") || startsWithWord(code, i, u"A/P")) {
            const qsizetype length = startsWithWord(code, i, u"AM/PM") ? 5 : 3;
            out += code.mid(i, length);
            i += length;
            continue;
        }
        const auto dayName = std::find_if(kDayNames.begin(), kDayNames.end(), [&](const DayName &name) {
            return (english || !name.englishOnly) && startsWithWord(code, i, name.word);
        });
        if (dayName != kDayNames.end()) {
            out += QString::fromUtf16(dayName->spelled);
            i += QStringView(dayName->word).size();
            continue;
        }
        const char16_t upper = c.toUpper().unicode();
        // Separators beside a digit placeholder are the number's; elsewhere ("TT.MM.JJ") a date's.
        const bool besideDigits = (i > 0 && isPlaceholder(code[i - 1])) || (i + 1 < code.size() && isPlaceholder(code[i + 1]));
        if (language.decimalComma && (c == u',' || c == u'.') && besideDigits)
            out += c == u',' ? u'.' : u',';
        else if (language.groupSpace && (c == u' ' || c == QChar(0xA0)) && i > 0 && i + 1 < code.size()
                 && isPlaceholder(code[i - 1]) && isPlaceholder(code[i + 1]))
            out += u',';
        else if (upper == language.year)
            out += u'y';
        else if (upper == language.day)
            out += u'd';
        else if (upper == u'Y' || upper == u'M' || upper == u'D' || upper == u'H' || upper == u'S')
            out += c.toLower();
        else
            out += c;
        ++i;
    }
    return out;
}

} // namespace

QString numberFormatFromSdnum(QStringView sdnum)
{
    const qsizetype first = sdnum.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : sdnum.indexOf(u';', first + 1);
    if (second < 0)
        return {};
    const QStringView code = sdnum.mid(second + 1);
    if (code.trimmed().isEmpty())
        return {};
    // The format's language, or the cell's where it says 0 (the same as the cell's).
    int lcid = sdnum.mid(first + 1, second - first - 1).trimmed().toInt();
    if (lcid == 0)
        lcid = sdnum.left(first).trimmed().toInt();
    const Language language = languageOf(lcid);
    const bool english = (lcid & 0x3FF) == 0x09 || lcid == 0;
    if (english && code.trimmed().compare(u"BOOLEAN", Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"TRUE\";\"TRUE\";\"FALSE\"");
    return convert(code, language, english);
}

} // namespace spreadsheet
