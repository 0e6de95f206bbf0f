#include "batch/batch_options.h"

namespace batch {

QString usageText()
{
    return QStringLiteral(
        "Usage: tabulon-batch [--one-sheet | --sheet-per-file] [--top-to-bottom | --left-to-right]\n"
        "                     [--combine [--source-column NAME]] [-e EXT] -o OUT.xlsx PATH...\n"
        "\n"
        "Imports HTML files into one new workbook and saves it as OUT.xlsx.\n"
        "\n"
        "  --one-sheet        every block into the first sheet (the default)\n"
        "  --sheet-per-file   every source sheet into a sheet of its own\n"
        "  --top-to-bottom    one sheet: blocks below each other (the default)\n"
        "  --left-to-right    one sheet: blocks beside each other\n"
        "  --combine          one table on one sheet: the first row of each source sheet is\n"
        "                     its header; columns are matched by name (any order, any letter\n"
        "                     case), new names add columns at the right, and a sheet sharing\n"
        "                     no name is reported and placed under the table as it is\n"
        "  --source-column NAME\n"
        "                     with --combine: a first column NAME naming the file (and the\n"
        "                     sheet, for workbooks of several sheets) each row came from\n"
        "  -e EXT             the extension of the files taken from folders (default: htm;\n"
        "                     htm also takes .html)\n"
        "  -o OUT.xlsx        where the workbook is saved\n"
        "  --match TEXT       place only the tables whose text holds TEXT (letter case ignored)\n"
        "  --table N[,M...]   place only the Nth tables of each page (1-based, in document\n"
        "                     order, nested tables counted too)\n"
        "  --tables-only      leave out the text outside tables\n"
        "  --report FILE.json write a report of the run for scripts (- for standard output):\n"
        "                     each file's status, reason, sheets and warnings, and totals\n"
        "  -q, --quiet        write errors only (no progress, warnings or summary)\n"
        "  -v, --verbose      also name the step of the run that failed\n"
        "  --help             this text\n"
        "  --version          the version\n"
        "\n"
        "A PATH that is a file is imported as it is; a folder adds its matching files and those\n"
        "of its sub-folders, folder by folder. Files are imported in the order given.\n"
        "\n"
        "Messages go to standard error, one line each: \"tabulon-batch: PATH: reason\" for a file\n"
        "that failed, \"tabulon-batch: warning: ...\" for what was kept only in part, and a last\n"
        "line \"Imported N of M files into OUT.xlsx (K failed)\". The progress bar is drawn only\n"
        "on a terminal.\n"
        "\n"
        "Exit status: 0 when every step succeeded (a number format left out is a warning only),\n"
        "1 when some step failed and was reported (the workbook is still saved), 2 for wrong usage,\n"
        "3 when the workbook could not be saved.\n");
}

QString shortUsageText()
{
    return QStringLiteral("Usage: tabulon-batch [OPTION]... -o OUT.xlsx PATH...\n"
                          "Try 'tabulon-batch --help' for more information.\n");
}

std::optional<BatchOptions> parseBatchOptions(const QStringList &arguments, QString &error)
{
    BatchOptions options;
    bool placementGiven = false;
    bool directionGiven = false;
    bool onlyPathsFollow = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (onlyPathsFollow || !a.startsWith(u'-') || a == QLatin1String("-")) {
            options.paths << a;
            continue;
        }
        const auto takeValue = [&](QString &into) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            into = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--")) {
            onlyPathsFollow = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            options.help = true;
        } else if (a == QLatin1String("--version")) {
            options.version = true;
        } else if (a == QLatin1String("--match")) {
            if (!takeValue(options.tables.match))
                return std::nullopt;
        } else if (a == QLatin1String("--table")) {
            QString numbers;
            if (!takeValue(numbers))
                return std::nullopt;
            const auto positions = spreadsheet::TableChoice::parsePositions(numbers);
            if (!positions) {
                error = QStringLiteral("--table takes table numbers from 1, separated by commas: %1").arg(numbers);
                return std::nullopt;
            }
            options.tables.positions = *positions;
        } else if (a == QLatin1String("--tables-only")) {
            options.tables.tablesOnly = true;
        } else if (a == QLatin1String("--report")) {
            if (!takeValue(options.report))
                return std::nullopt;
        } else if (a == QLatin1String("-q") || a == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (a == QLatin1String("-v") || a == QLatin1String("--verbose")) {
            options.verbose = true;
        } else if (a == QLatin1String("--one-sheet") || a == QLatin1String("--sheet-per-file")) {
            const bool oneSheet = a == QLatin1String("--one-sheet");
            if (placementGiven && oneSheet != options.oneSheet) {
                error = QStringLiteral("--one-sheet and --sheet-per-file exclude each other");
                return std::nullopt;
            }
            placementGiven = true;
            options.oneSheet = oneSheet;
        } else if (a == QLatin1String("--top-to-bottom") || a == QLatin1String("--left-to-right")) {
            const bool topToBottom = a == QLatin1String("--top-to-bottom");
            if (directionGiven && topToBottom != options.topToBottom) {
                error = QStringLiteral("--top-to-bottom and --left-to-right exclude each other");
                return std::nullopt;
            }
            directionGiven = true;
            options.topToBottom = topToBottom;
        } else if (a == QLatin1String("--combine")) {
            options.combine = true;
        } else if (a == QLatin1String("--source-column")) {
            if (!takeValue(options.sourceColumn))
                return std::nullopt;
        } else if (a == QLatin1String("-e") || a == QLatin1String("--extension")) {
            if (!takeValue(options.extension))
                return std::nullopt;
            while (options.extension.startsWith(u'.'))
                options.extension.remove(0, 1);
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!takeValue(options.output))
                return std::nullopt;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
    }
    if (options.help || options.version)
        return options;
    if (options.quiet && options.verbose) {
        error = QStringLiteral("--quiet and --verbose exclude each other");
        return std::nullopt;
    }
    if (!options.sourceColumn.isEmpty() && !options.combine) {
        error = QStringLiteral("--source-column needs --combine");
        return std::nullopt;
    }
    if (options.combine) {
        if (placementGiven && options.oneSheet) {
            error = QStringLiteral("--combine and --one-sheet exclude each other");
            return std::nullopt;
        }
        options.oneSheet = false; // each source sheet is a block of its own
    }
    if (options.output.isEmpty()) {
        error = QStringLiteral("no output file: give -o OUT.xlsx");
        return std::nullopt;
    }
    if (!options.report.isEmpty() && options.report == options.output) {
        error = QStringLiteral("the report and the workbook cannot be the same file");
        return std::nullopt;
    }
    if (options.paths.isEmpty()) {
        error = QStringLiteral("no files or folders to import");
        return std::nullopt;
    }
    if (options.extension.isEmpty()) {
        error = QStringLiteral("the extension is empty");
        return std::nullopt;
    }
    return options;
}

} // namespace batch
