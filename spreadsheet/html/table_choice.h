#pragma once
// Choosing the tables of a page, as data libraries let a reader pick them: by a text they hold,
// by their position among the page's tables, and whether the text outside tables is placed too.
// The choice travels to the worker that opens files as command-line arguments.

#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

namespace spreadsheet::html {
struct Node;
}

namespace spreadsheet {

struct TableChoice
{
    QString match;              // keep tables whose text holds this, letter case ignored; empty: any
    std::vector<int> positions; // keep the Nth tables (1-based, every table of the page counted in
                                // document order, nested ones too); empty: any
    bool tablesOnly = false;    // leave out the text outside tables

    bool choosesTables() const { return !match.isEmpty() || !positions.empty(); }
    bool any() const { return choosesTables() || tablesOnly; }

    // The choice as arguments ("--match", TEXT, "--table", "1,3", "--tables-only"), and back.
    QStringList toArguments() const;
    // Nothing, and `error` saying why, when an argument is unknown or a value wrong.
    static std::optional<TableChoice> fromArguments(const QStringList &arguments, QString &error);
    // "1,3,5" as positions; nothing when a part is not a whole number from 1 on.
    static std::optional<std::vector<int>> parsePositions(const QString &text);
};

// What becomes of each table of one document under a choice.
class ChosenTables
{
public:
    enum class Fate {
        Place,      // placed on the sheet, with the tables inside it
        LookInside, // left out, but a table inside it is placed
        Leave,      // left out with everything inside it
    };

    // Reads the tables below `root` once: their positions and texts.
    ChosenTables(const html::Node *root, const TableChoice &choice);
    Fate fate(const html::Node *table) const;

private:
    std::unordered_map<const html::Node *, Fate> m_fates;
};

} // namespace spreadsheet
