#pragma once
// What a cell's shown text becomes. A text becomes a number only when the number shows exactly
// as the text did: no leading zero lost, no digit beyond the fifteen a spreadsheet keeps, the
// grouping and the decimals kept by a number format. Everything else stays text as shown.

#include "spreadsheet/model/cell.h"

#include <QString>

#include <optional>

namespace spreadsheet {

// A digit 0-9 as numbers are written in cells (other scripts' digits do not count).
inline bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Spaces a number is written with but not read with: the ordinary space, the no-break space
// after a count ("95,359&#160;"), and the narrow no-break and figure spaces digits are grouped with.
inline bool isNumberSpace(QChar c)
{
    return c == u' ' || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar(0x2007);
}
// `text` without such spaces before and after it.
QStringView trimmedNumberSpaces(QStringView text);

struct ParsedNumber
{
    double value = 0;
    QString numberFormat; // empty when General shows the number as the text did
};

// The number `text` spells, or nothing when converting it would lose anything.
std::optional<ParsedNumber> parseExactNumber(QStringView text);

// A cell holding `text` as a number when nothing is lost, else as text. `format` is the cell's
// format apart from a number format that the conversion may add.
Cell cellFromText(const QString &text, const CellFormat &format = CellFormat());

} // namespace spreadsheet
