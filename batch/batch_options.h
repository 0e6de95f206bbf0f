#pragma once
// The command line of tabulon-batch.

#include <QString>
#include <QStringList>

#include "spreadsheet/html/table_choice.h"

#include <optional>

namespace batch {

struct BatchOptions
{
    bool oneSheet = true;
    bool topToBottom = true;
    // One table from all the blocks (each source sheet's first row its header), with a first
    // column naming each row's source when `sourceColumn` is not empty.
    bool combine = false;
    QString sourceColumn;
    QString extension = QStringLiteral("htm");
    QString output;
    QStringList paths;
    bool help = false;
    bool version = false;
    bool quiet = false;   // errors only
    bool verbose = false; // each failed step's statement too
    QString report;       // where the JSON report goes ("-": standard output); empty: none
    spreadsheet::TableChoice tables; // the tables of each page placed, and the text outside them
};

QString usageText();
// The one usage line written after a mistake on the command line.
QString shortUsageText();

// The options `arguments` (without the program name) ask for; on a mistake, nothing and `error`
// says what is wrong.
std::optional<BatchOptions> parseBatchOptions(const QStringList &arguments, QString &error);

} // namespace batch
