/*
 * Reads A1 references, with an optional sheet name and an optional range, into 0-based rectangles.
 * It also writes column numbers back as letters.
 */
#include "spreadsheet/model/references.h"

namespace spreadsheet {

namespace {

std::optional<std::pair<std::int32_t, std::int32_t>> parseCell(QStringView text)
{
    qsizetype i = 0;
    // A `$` before the letters or the digits is accepted and ignored.
    if (i < text.size() && text[i] == u'$')
        ++i;
    std::int64_t column = 0;
    const qsizetype lettersStart = i;
    // ASCII letters in either case, at most four of them, read in bijective base 26. "AB" gives 1
    // × 26 + 2 = 28, which is column index 27.
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128 && i - lettersStart < 4) {
        column = column * 26 + (text[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$')
        ++i;
    std::int64_t row = 0;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && i - digitsStart < 8) {
        row = row * 10 + (text[i].unicode() - '0');
        ++i;
    }
    // The whole text must be used, and the 1-based row and column must be within the sheet's
    // limits.
    if (i == digitsStart || i != text.size() || row < 1 || row > kMaxRows || column > kMaxColumns)
        return std::nullopt;
    return std::make_pair(std::int32_t(row - 1), std::int32_t(column - 1));
}

} // namespace

std::optional<SheetReference> parseSheetReference(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Uses the last `!`, so a quoted sheet name may contain one.
    const qsizetype bang = trimmed.lastIndexOf(u'!');
    SheetReference result;
    if (bang >= 0) {
        QString sheet = trimmed.left(bang);
        if (sheet.size() >= 2 && sheet.startsWith(u'\'') && sheet.endsWith(u'\'')) {
            sheet = sheet.mid(1, sheet.size() - 2);
            // Quotes around the sheet name are removed and doubled quotes inside it become single
            // quotes.
            sheet.replace(QStringLiteral("''"), QStringLiteral("'"));
        }
        if (sheet.isEmpty())
            return std::nullopt;
        result.sheet = sheet;
    }
    // Without a `!`, bang is -1 and the whole text is read as the area, leaving the sheet unset.
    const std::optional<CellRect> area = parseA1(trimmed.mid(bang + 1));
    if (!area)
        return std::nullopt;
    result.area = *area;
    return result;
}

std::optional<CellRect> parseA1(const QString &reference)
{
    const QStringView text = QStringView(reference).trimmed();
    const qsizetype colon = text.indexOf(u':');
    const auto first = parseCell(colon < 0 ? text : text.left(colon));
    if (!first)
        return std::nullopt;
    auto last = first;
    if (colon >= 0) {
        last = parseCell(text.mid(colon + 1));
        if (!last)
            return std::nullopt;
    }
    // Corners are put in order, so "B5:A1" gives rows 0..4 and columns 0..1.
    return CellRect{std::min(first->first, last->first), std::min(first->second, last->second),
                    std::max(first->first, last->first), std::max(first->second, last->second)};
}

char *writeColumnLetters(char *at, std::int32_t column)
{
    char letters[4];
    int n = 0;
    // The inverse of parseCell's base 26. Column 27 gives c = 28, which yields 'B', then c = 1,
    // which yields 'A'. The letters are written back to front, so the result is "AB".
    for (std::int32_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        *at++ = letters[--n];
    return at;
}

void appendColumnLetters(std::string &out, std::int32_t column)
{
    char letters[4];
    // The pointer returned marks the end of the letters written, with no terminator, so it gives
    // their count.
    out.append(letters, writeColumnLetters(letters, column));
}

QString columnLetters(std::int32_t column)
{
    std::string letters;
    appendColumnLetters(letters, column);
    return QString::fromLatin1(letters);
}

} // namespace spreadsheet
