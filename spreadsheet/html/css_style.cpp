/*
 * Reads the small pieces of CSS and HTML styling that reports use. It splits a declaration list on
 * semicolons outside quoted strings, turns colours into 0xRRGGBB integers, and turns lengths into
 * pixels. parseDeclarationList relies on findOutsideQuotes, so a ';' inside a quoted value does
 * not end a declaration. Each reader skips, or returns nothing for, text it cannot read rather
 * than guessing a value.
 */
#include "spreadsheet/html/css_style.h"

#include <QRegularExpression>

namespace spreadsheet {

std::vector<Declaration> parseDeclarationList(QStringView text)
{
    std::vector<Declaration> declarations;
    qsizetype start = 0;
    // `<=` lets the piece after the last ';' be read, and an empty text still makes one pass; an
    // empty piece has no colon and is dropped.
    while (start <= text.size()) {
        qsizetype end = findOutsideQuotes(text, start, u";");
        if (end < 0)
            end = text.size();
        const QStringView declaration = text.mid(start, end - start);
        const qsizetype colon = declaration.indexOf(u':');
        // A piece without ':' or starting with ':' has no name and is skipped, so "; ;color:red;"
        // yields one declaration.
        if (colon > 0) {
            Declaration d;
            d.name = declaration.left(colon).trimmed().toString().toLower();
            QStringView value = declaration.mid(colon + 1).trimmed();
            // For "bold ! important", chopping the 9 letters leaves "bold !" and chopping the '!'
            // leaves "bold", marked important; a value merely ending in "important" without a '!'
            // is kept whole.
            if (value.endsWith(u"important", Qt::CaseInsensitive)) {
                const QStringView before = value.chopped(9).trimmed();
                if (before.endsWith(u'!')) {
                    d.important = true;
                    value = before.chopped(1).trimmed();
                }
            }
            d.value = value.toString();
            if (!d.name.isEmpty())
                declarations.push_back(std::move(d));
        }
        // After the last piece `end` is text.size(), so `start` passes it and the loop ends.
        start = end + 1;
    }
    return declarations;
}

qsizetype findOutsideQuotes(QStringView text, qsizetype from, QStringView stops)
{
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // Inside a quoted string a backslash skips the next character, so an escaped quote
            // does not close the string.
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (stops.contains(c)) {
            return i;
        }
    }
    return -1;
}

std::optional<std::int32_t> parseColor(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString t = text.toString().toLower();
    if (t.startsWith(u'#')) {
        const QString hex = t.mid(1);
        bool ok = false;
        const int value = hex.toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // Only 3 or 6 hex digits are accepted; "#abcd" or "#12345678" give nothing.
        if (hex.size() == 6)
            return value;
        if (hex.size() == 3)
            return ((value >> 8 & 0xF) * 0x11) << 16 | ((value >> 4 & 0xF) * 0x11) << 8 | (value & 0xF) * 0x11;
        return std::nullopt;
    }
    // The pattern is anchored only at the start, so "rgba(10, 20, 30, 0.5)" reads 10, 20 and 30
    // and ignores the alpha; thread_local gives each thread its own compiled expression.
    thread_local const QRegularExpression rgb(QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    if (const auto m = t.startsWith(QLatin1String("rgb")) ? rgb.match(t) : QRegularExpressionMatch(); m.hasMatch()) {
        // Channels above 255 are clamped, so rgb(300, 0, 0) gives 0xFF0000.
        const auto channel = [&](int i) { return std::min(255, m.captured(i).toInt()); };
        return channel(1) << 16 | channel(2) << 8 | channel(3);
    }
    static const QHash<QString, std::int32_t> names = {
        {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},     {"green", 0x008000},
        {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"gray", 0x808080},    {"grey", 0x808080},
        {"silver", 0xC0C0C0}, {"maroon", 0x800000}, {"purple", 0x800080},  {"fuchsia", 0xFF00FF},
        {"lime", 0x00FF00},   {"olive", 0x808000},  {"navy", 0x000080},    {"teal", 0x008080},
        {"aqua", 0x00FFFF},   {"orange", 0xFFA500}, {"lightgray", 0xD3D3D3}, {"lightgrey", 0xD3D3D3},
        {"darkgray", 0xA9A9A9}, {"darkgrey", 0xA9A9A9}, {"lightblue", 0xADD8E6}, {"lightgreen", 0x90EE90},
        {"lightyellow", 0xFFFFE0}, {"darkred", 0x8B0000}, {"darkgreen", 0x006400}, {"darkblue", 0x00008B},
        {"pink", 0xFFC0CB},   {"brown", 0xA52A2A},  {"gold", 0xFFD700},    {"beige", 0xF5F5DC},
        {"whitesmoke", 0xF5F5F5}, {"gainsboro", 0xDCDCDC},
    };
    if (auto it = names.constFind(t); it != names.cend())
        return it.value();
    // HTML attributes may give the hex digits without "#".
    if (t.size() == 6) {
        bool ok = false;
        const int value = t.toInt(&ok, 16);
        if (ok)
            return value;
    }
    return std::nullopt;
}

std::optional<double> parsePixels(QStringView text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The whole text must be one unsigned number with an optional px or pt, so "50%", "2em" or
    // "-3px" give nothing.
    thread_local const QRegularExpression length(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(px|pt)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = length.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const double value = m.captured(1).toDouble();
    // Points become pixels at 96 per 72, so "90pt" gives 120; a bare number or px is taken as
    // pixels.
    return m.captured(2).compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0 ? value * 96.0 / 72.0 : value;
}

} // namespace spreadsheet
