#include "spreadsheet/html/css_style.h"

#include <QRegularExpression>

namespace spreadsheet {

Declarations parseDeclarations(QStringView text)
{
    Declarations declarations;
    qsizetype start = 0;
    bool inQuotes = false;
    QChar quote;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && (text[i] == u'"' || text[i] == u'\'')) {
            if (!inQuotes) {
                inQuotes = true;
                quote = text[i];
            } else if (text[i] == quote) {
                inQuotes = false;
            }
        }
        if (end || (!inQuotes && text[i] == u';')) {
            const QStringView declaration = text.mid(start, i - start);
            const qsizetype colon = declaration.indexOf(u':');
            if (colon > 0) {
                const QString name = declaration.left(colon).trimmed().toString().toLower();
                QString value = declaration.mid(colon + 1).trimmed().toString();
                if (value.endsWith(QLatin1String("!important"), Qt::CaseInsensitive))
                    value = value.chopped(10).trimmed();
                if (!name.isEmpty())
                    declarations.insert(name, value);
            }
            start = i + 1;
        }
    }
    return declarations;
}

QHash<QString, Declarations> parseClassRules(QStringView styleSheet)
{
    QHash<QString, Declarations> rules;
    QString sheet = styleSheet.toString();
    // Comments, including the <!-- --> that old pages wrap their styles in.
    thread_local const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/|<!--|-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    sheet.remove(comments);
    thread_local const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    thread_local const QRegularExpression classSelector(QStringLiteral("^[A-Za-z0-9_-]*\\.([A-Za-z0-9_-]+)$"));
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        const Declarations declarations = parseDeclarations(match.capturedView(2));
        for (const QString &selector : match.captured(1).split(u',')) {
            const auto s = classSelector.match(selector.trimmed());
            if (!s.hasMatch())
                continue;
            Declarations &target = rules[s.captured(1)];
            for (auto d = declarations.cbegin(); d != declarations.cend(); ++d)
                target.insert(d.key(), d.value());
        }
    }
    return rules;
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
        if (hex.size() == 6)
            return value;
        if (hex.size() == 3)
            return ((value >> 8 & 0xF) * 0x11) << 16 | ((value >> 4 & 0xF) * 0x11) << 8 | (value & 0xF) * 0x11;
        return std::nullopt;
    }
    thread_local const QRegularExpression rgb(QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"));
    if (const auto m = t.startsWith(QLatin1String("rgb")) ? rgb.match(t) : QRegularExpressionMatch(); m.hasMatch()) {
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
    thread_local const QRegularExpression length(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(px|pt)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = length.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const double value = m.captured(1).toDouble();
    return m.captured(2).compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0 ? value * 96.0 / 72.0 : value;
}

} // namespace spreadsheet
