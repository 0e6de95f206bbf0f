#pragma once
// The named number formats spreadsheets write into mso-number-format ("Percent", "General Date",
// "Yes/No" and the rest of that family), and the format codes they stand for.

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace spreadsheet {

struct NamedNumberFormat
{
    const char16_t *name; // as spreadsheets write it; compared ignoring case
    const char16_t *code; // the format code; empty for General
};

// Every named format, in one table.
std::span<const NamedNumberFormat> namedNumberFormats();

// The code `name` stands for; nothing when it names no format.
std::optional<QString> namedNumberFormat(QStringView name);

} // namespace spreadsheet
