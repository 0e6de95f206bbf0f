/*
 * Turns a table choice into worker arguments and back, and decides what becomes of each table in
 * one document. ChosenTables walks the tree twice. The first walk numbers tables in document order
 * as they open and gathers the case-folded page text. When each table closes, it judges that table
 * by position and by the text read since the table started. The second walk goes from the top
 * down: it places the outermost chosen tables, marks the unchosen tables around them for looking
 * inside, and leaves the rest. fate only reads the results of that second walk.
 */
#include "spreadsheet/html/table_choice.h"

#include "spreadsheet/html/html_tree.h"

#include <algorithm>

namespace spreadsheet {

QStringList TableChoice::toArguments() const
{
    QStringList arguments;
    // An empty match is left out, since fromArguments refuses --match unless a nonempty value
    // follows it.
    if (!match.isEmpty())
        arguments << QStringLiteral("--match") << match;
    if (!positions.empty()) {
        QStringList numbers;
        for (const int n : positions)
            numbers << QString::number(n);
        // Positions {2, 10} go out as "--table", "2,10".
        arguments << QStringLiteral("--table") << numbers.join(u',');
    }
    if (tablesOnly)
        arguments << QStringLiteral("--tables-only");
    return arguments;
}

std::optional<std::vector<int>> TableChoice::parsePositions(const QString &text)
{
    std::vector<int> positions;
    // Empty text splits into one empty part, which toInt fails on, so "" is refused like "0" or
    // "1,x"; " 1, 3" gives {1, 3} after trimming.
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1)
            return std::nullopt;
        positions.push_back(n);
    }
    return positions;
}

std::optional<TableChoice> TableChoice::fromArguments(const QStringList &arguments, QString &error)
{
    TableChoice choice;
    // A flag given twice keeps its last value; a flag whose value is missing falls through to the
    // error branch.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--match") && hasValue && !arguments[i + 1].isEmpty()) {
            choice.match = arguments[++i];
        } else if (a == QLatin1String("--table") && hasValue) {
            const auto positions = parsePositions(arguments[++i]);
            if (!positions) {
                error = QStringLiteral("--table takes table numbers from 1, separated by commas: %1").arg(arguments[i]);
                return std::nullopt;
            }
            choice.positions = *positions;
        } else if (a == QLatin1String("--tables-only")) {
            choice.tablesOnly = true;
        } else {
            error = QStringLiteral("unknown or incomplete argument %1").arg(a);
            return std::nullopt;
        }
    }
    return choice;
}

ChosenTables::ChosenTables(const html::Node *root, const TableChoice &choice)
{
    using html::isElement;
    struct Open
    {
        const html::Node *table;
        qsizetype textStart;
        int position;
    };
    // The page's text in one piece: a table's text is the stretch between its start and end, so
    // a table nested in many others is read once, not once for each.
    QString text;
    std::vector<Open> open;
    std::unordered_map<const html::Node *, bool> chosenNow;
    int position = 0;
    const QString match = choice.match.toCaseFolded();
    html::walk(
        root,
        [&](const html::Node *element) {
            const GumboTag tag = element->tag();
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE)
                return false; // not text a reader sees
            // Positions are taken on entry, so an outer table is counted before the tables it
            // holds: outer 2, inner 3.
            if (tag == GUMBO_TAG_TABLE)
                open.push_back({element, text.size(), ++position});
            return true;
        },
        [&](const html::Node *node) {
            if (match.isEmpty())
                return; // chosen by position alone: the text is not needed
            text += QString::fromUtf8(node->text).toCaseFolded();
            // The space keeps the texts of neighbouring nodes from running together into a match
            // that neither of them holds.
            text += u' ';
        },
        [&](const html::Node *element) {
            if (!isElement(element, GUMBO_TAG_TABLE) || open.empty())
                return;
            const Open table = open.back();
            open.pop_back();
            const bool byPosition = choice.positions.empty()
                                    || std::find(choice.positions.begin(), choice.positions.end(), table.position)
                                           != choice.positions.end();
            // The text from the table's start up to its end is all the text inside it, nested
            // tables included.
            const bool byText = match.isEmpty() || QStringView(text).mid(table.textStart).contains(match);
            chosenNow[table.table] = byPosition && byText;
        });
    // A chosen table is placed unless a chosen table holds it (it is placed inside that one);
    // the tables around a placed one are looked into.
    html::walk(
        root,
        [&](const html::Node *element) {
            if (!isElement(element, GUMBO_TAG_TABLE))
                return element->tag() != GUMBO_TAG_SCRIPT && element->tag() != GUMBO_TAG_STYLE;
            // operator[] gives false for any table the first walk did not judge.
            if (chosenNow[element]) {
                m_fates[element] = Fate::Place;
                // Only unchosen tables are ever pushed, since a chosen one returns here before
                // push_back; so every table on the stack encloses this one and is left out.
                for (const Open &outer : open)
                    m_fates[outer.table] = Fate::LookInside;
                return false; // what it holds is placed with it
            }
            // Leave for now; a chosen table found inside later turns this to LookInside.
            m_fates.emplace(element, Fate::Leave);
            open.push_back({element, 0, 0});
            return true;
        },
        [](const html::Node *) {},
        [&](const html::Node *element) {
            if (isElement(element, GUMBO_TAG_TABLE) && !open.empty())
                open.pop_back();
        });
}

ChosenTables::Fate ChosenTables::fate(const html::Node *table) const
{
    const auto it = m_fates.find(table);
    // Tables the second walk never reached, such as those inside a placed table, come out as
    // Leave.
    return it == m_fates.end() ? Fate::Leave : it->second;
}

} // namespace spreadsheet
