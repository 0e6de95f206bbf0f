/*
 * Evaluates CSS media query lists against one fixed desktop screen. appliesToDesktopScreen cuts
 * the list at top-level commas and accepts it as soon as one query holds. query() strips "only" or
 * a leading "not" and checks the media type, then hands the parenthesised rest to condition(),
 * which folds features joined by and/or. inParentheses() either recurses into condition() for a
 * nested group or calls feature(), which compares a screen value from screenValue() with a value
 * read by valueOf()/quantity(). Anything not understood comes back as nullopt, and query() turns
 * that into false.
 */
#include "spreadsheet/html/media_query.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace spreadsheet {

namespace {

// A length or resolution as the screen's pixels (or dots per pixel); nothing when it is not one.
std::optional<double> quantity(const QString &text)
{
    // Accepts an optional sign, digits with an optional fraction (or a bare ".5"), optional
    // spaces, then lowercase unit letters or "%"; "%" matches here but no branch below takes it,
    // so it yields nothing.
    thread_local const QRegularExpression number(QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*([a-z%]*)$"));
    const auto m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const double value = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    // No unit counts as pixels; dppx and x are already dots per pixel, the scale screenValue uses
    // for resolution (1).
    if (unit.isEmpty() || unit == u"px" || unit == u"dppx" || unit == u"x")
        return value;
    // Relative units assume a 16px font, so "90em" is 1440px, wider than the 1366px screen.
    if (unit == u"em" || unit == u"rem")
        return value * 16;
    if (unit == u"ex" || unit == u"ch")
        return value * 8;
    // At 96 pixels per inch, 12pt is 12 * 96 / 72 = 16px.
    if (unit == u"pt")
        return value * 96 / 72;
    if (unit == u"pc")
        return value * 16;
    if (unit == u"in")
        return value * 96;
    if (unit == u"cm")
        return value * 96 / 2.54;
    if (unit == u"mm")
        return value * 96 / 25.4;
    if (unit == u"q")
        return value * 96 / 101.6;
    if (unit == u"vw")
        return value * kScreenWidth / 100;
    if (unit == u"vh")
        return value * kScreenHeight / 100;
    // Dots per inch become dots per pixel: "192dpi" is 2, which fails "min-resolution" against the
    // screen's 1.
    if (unit == u"dpi")
        return value / 96;
    if (unit == u"dpcm")
        return value * 2.54 / 96;
    return std::nullopt;
}

// What the screen has for a feature that takes a number; nothing for one it does not know.
std::optional<double> screenValue(const QString &feature)
{
    // A feature missing here makes feature() return nothing, so a query naming it does not apply.
    if (feature == u"width" || feature == u"device-width")
        return kScreenWidth;
    if (feature == u"height" || feature == u"device-height")
        return kScreenHeight;
    if (feature == u"resolution")
        return 1;
    if (feature == u"color")
        return 8;
    // Zero makes a bare "(monochrome)" false, so "not all and (monochrome)" holds.
    if (feature == u"monochrome" || feature == u"grid" || feature == u"color-index")
        return 0;
    // 1366 / 768 is about 1.78, so "min-aspect-ratio: 16/10" (1.6) holds.
    if (feature == u"aspect-ratio" || feature == u"device-aspect-ratio")
        return kScreenWidth / kScreenHeight;
    return std::nullopt;
}

// A value compared with the screen's: a ratio ("16/9") for aspect ratios, else a quantity.
std::optional<double> valueOf(const QString &feature, const QString &text)
{
    // "16/9" gives 16 / 9; a lone number is divided by 1, which is why ok2 starts true; a
    // non-number or a zero denominator gives nothing.
    if (feature.endsWith(u"aspect-ratio")) {
        const QStringList parts = text.split(u'/');
        bool ok1 = false, ok2 = true;
        const double a = parts.value(0).trimmed().toDouble(&ok1);
        const double b = parts.size() > 1 ? parts[1].trimmed().toDouble(&ok2) : 1;
        return ok1 && ok2 && b != 0 ? std::optional<double>(a / b) : std::nullopt;
    }
    return quantity(text);
}

bool compare(double left, const QString &op, double right)
{
    if (op == u"<")
        return left < right;
    if (op == u"<=")
        return left <= right;
    if (op == u">")
        return left > right;
    if (op == u">=")
        return left >= right;
    // Any other operator, "=" included, tests equality within 1e-9.
    return qAbs(left - right) < 1e-9;
}

// One media feature, its parentheses taken off: "min-width: 600px", "orientation: landscape",
// "hover", "width >= 600px", "400px <= width < 900px". Nothing when it makes no sense here.
std::optional<bool> feature(const QString &inside)
{
    const QString text = inside.simplified();
    // Optional "value op" before the name (captures 1 and 2), the name (3), optional "op value"
    // after it (4 and 5).
    thread_local const QRegularExpression range(
        QStringLiteral("^(?:([^<>=]+?)\\s*(<=|>=|<|>|=)\\s*)?([a-z-]+)\\s*(?:(<=|>=|<|>|=)\\s*([^<>=]+))?$"));
    // The colon form: a keyword feature or a min-/max-/plain comparison. A colon in first place is
    // not taken as this form.
    if (const int colon = int(text.indexOf(u':')); colon > 0) {
        QString name = text.left(colon).trimmed();
        const QString value = text.mid(colon + 1).trimmed();
        const QString keyword = value.toLower();
        // Each keyword feature holds only when its value names what the fixed screen has.
        if (name == u"orientation")
            return keyword == u"landscape";
        if (name == u"hover" || name == u"any-hover")
            return keyword == u"hover";
        if (name == u"pointer" || name == u"any-pointer")
            return keyword == u"fine";
        if (name == u"prefers-color-scheme")
            return keyword == u"light";
        if (name == u"prefers-reduced-motion" || name == u"prefers-reduced-transparency" || name == u"prefers-contrast")
            return keyword == u"no-preference";
        if (name == u"scripting")
            return keyword == u"none";
        if (name == u"display-mode")
            return keyword == u"browser";
        if (name == u"update")
            return keyword == u"fast";
        if (name == u"scan")
            return keyword == u"progressive";
        // "min-width: 1024px" becomes 1366 >= 1024. "-webkit-min-device-pixel-ratio" does not
        // start with "min-", and screenValue knows no such name, so it gives nothing.
        QString op = QStringLiteral("=");
        if (name.startsWith(u"min-")) {
            name = name.mid(4);
            op = QStringLiteral(">=");
        } else if (name.startsWith(u"max-")) {
            name = name.mid(4);
            op = QStringLiteral("<=");
        }
        const auto screen = screenValue(name);
        const auto wanted = valueOf(name, value);
        if (!screen || !wanted)
            return std::nullopt;
        return compare(*screen, op, *wanted);
    }
    const auto m = range.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(3);
    const auto screen = screenValue(name);
    if (m.captured(1).isEmpty() && m.captured(4).isEmpty()) { // a bare feature: whether the screen has it
        // Bare pointer and hover features hold because the screen has a fine pointer that hovers;
        // any other bare feature holds when its screen value is nonzero.
        if (name == u"hover" || name == u"any-hover" || name == u"pointer" || name == u"any-pointer")
            return true;
        return screen ? std::optional<bool>(*screen != 0) : std::nullopt;
    }
    if (!screen)
        return std::nullopt;
    bool holds = true;
    // "400px <= width <= 700px" checks 400 <= 1366 (true), then 1366 <= 700 (false), so it is
    // false.
    if (!m.captured(1).isEmpty()) { // "600px < width": the value on the left
        const auto left = valueOf(name, m.captured(1));
        if (!left)
            return std::nullopt;
        holds = holds && compare(*left, m.captured(2), *screen);
    }
    if (!m.captured(4).isEmpty()) {
        const auto right = valueOf(name, m.captured(5));
        if (!right)
            return std::nullopt;
        holds = holds && compare(*screen, m.captured(4), *right);
    }
    return holds;
}

// The words and parenthesised features of one query, in order.
QStringList tokens(const QString &query)
{
    // Splits at whitespace outside parentheses and keeps each outermost group whole. "only screen
    // and (min-width: 1024px)" becomes only, screen, and, "(min-width: 1024px)".
    QStringList out;
    QString word;
    int depth = 0;
    for (const QChar c : query) {
        if (c == u'(') {
            // An outer "(" ends the word before it, so "and(hover)" still yields "and" and
            // "(hover)".
            if (depth++ == 0) {
                if (!word.trimmed().isEmpty())
                    out << word.trimmed();
                word = QStringLiteral("(");
                continue;
            }
        } else if (c == u')' && depth > 0 && --depth == 0) {
            out << word + u')';
            word.clear();
            continue;
        }
        if (depth == 0 && c.isSpace()) {
            if (!word.trimmed().isEmpty())
                out << word.trimmed();
            word.clear();
            continue;
        }
        word += c;
    }
    // Returns an empty list, which query() takes as false; "(min-width: 600px" does not apply.
    if (depth != 0)
        return {}; // unbalanced: no sense to make of it
    if (!word.trimmed().isEmpty())
        out << word.trimmed();
    return out;
}

// Declared ahead because inParentheses() and condition() call each other.
std::optional<bool> condition(const QStringList &parts, qsizetype from);

// A parenthesised part: a feature, or a condition in parentheses ("(not (hover))").
std::optional<bool> inParentheses(const QString &token)
{
    // A group inside is parsed again as a condition: "(not (hover))" becomes not and "(hover)",
    // true negated, so false.
    const QString inside = token.mid(1, token.size() - 2).trimmed();
    if (inside.startsWith(u'(') || inside.startsWith(QLatin1String("not ")))
        return condition(tokens(inside), 0);
    // Lowercased here, so feature() sees lowercase names, keywords and units.
    return feature(inside.toLower());
}

// Features joined by "and" or "or", each perhaps negated with "not".
std::optional<bool> condition(const QStringList &parts, qsizetype from)
{
    std::optional<bool> result;
    QString joiner;
    for (qsizetype i = from; i < parts.size(); ++i) {
        const QString word = parts[i].toLower();
        // A joiner must follow a value and must not follow another joiner.
        if (word == u"and" || word == u"or") {
            if (!result || !joiner.isEmpty())
                return std::nullopt;
            joiner = word;
            continue;
        }
        bool negate = false;
        // "not" applies to the next token; a trailing "not" is left as the word and fails the
        // parenthesis check below.
        if (word == u"not" && i + 1 < parts.size()) {
            negate = true;
            ++i;
        }
        if (!parts[i].startsWith(u'('))
            return std::nullopt;
        std::optional<bool> value = inParentheses(parts[i]);
        if (!value)
            return std::nullopt;
        value = negate ? !*value : *value;
        // Values are folded left to right with no precedence between "and" and "or".
        if (!result)
            result = value;
        else if (joiner == u"and")
            result = *result && *value;
        else if (joiner == u"or")
            result = *result || *value;
        else
            return std::nullopt; // two features with nothing between
        joiner.clear();
    }
    // A trailing "and"/"or" makes the condition meaningless.
    return joiner.isEmpty() ? result : std::nullopt;
}

bool query(const QString &text)
{
    QStringList parts = tokens(text.trimmed());
    if (parts.isEmpty())
        return false;
    bool negate = false;
    QString first = parts.front().toLower();
    // "not" negates the whole query only before a media type; "not (hover)" is left to
    // condition().
    if (first == u"only" || (first == u"not" && parts.size() > 1 && !parts[1].startsWith(u'('))) {
        negate = first == u"not";
        parts.pop_front();
        first = parts.front().toLower();
    }
    // A query of features alone: one that is not understood does not apply.
    if (first.startsWith(u'(') || first == u"not") {
        const auto result = condition(parts, 0);
        return result.value_or(false);
    }
    // Only "screen" and "all" match, so "print" and "tv" are false.
    const bool typeMatches = first == u"screen" || first == u"all";
    std::optional<bool> result = typeMatches;
    if (parts.size() > 1) {
        // Anything after the type must begin with "and"; "screen and" leaves nothing for
        // condition(), which gives nothing, so false.
        if (parts[1].toLower() != u"and")
            return false;
        const auto rest = condition(parts, 2);
        if (!rest)
            return false;
        result = typeMatches && *rest;
    }
    // "not screen and (max-width: 600px)" is true && (1366 <= 600) = false, negated to true. A
    // query that is not understood stays false even after "not".
    return negate ? !*result : *result;
}

} // namespace

bool appliesToDesktopScreen(QStringView media)
{
    const QString list = media.trimmed().toString();
    if (list.isEmpty())
        return true;
    int depth = 0;
    qsizetype start = 0;
    // The loop runs one step past the end, reading a comma there so that the last query is weighed
    // too.
    for (qsizetype i = 0; i <= list.size(); ++i) {
        const QChar c = i < list.size() ? list[i] : QChar(u',');
        // Depth keeps commas inside parentheses from splitting a query.
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            if (query(list.mid(start, i - start)))
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace spreadsheet
