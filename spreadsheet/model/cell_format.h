#pragma once
// How a cell looks. Formats are interned in one process-wide table, so a cell carries a small id,
// equal formats share one id in every workbook, and copying cells between instances needs no
// translation.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace spreadsheet {

using FormatId = std::uint32_t;
constexpr FormatId kDefaultFormat = 0;
constexpr std::int32_t kNoColor = -1;

enum class HAlign : std::uint8_t { General, Left, Center, Right, Justify };

struct CellFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool wrap = false;
    HAlign align = HAlign::General;
    std::int32_t fontColor = kNoColor; // 0xRRGGBB
    std::int32_t fillColor = kNoColor; // 0xRRGGBB
    QString numberFormat;              // empty: General

    bool operator==(const CellFormat &other) const = default;
    bool isDefault() const { return *this == CellFormat(); }
};

// The sections of a number format (positive;negative;zero;text), split at semicolons that are
// neither quoted nor escaped.
QStringList numberFormatSections(QStringView numberFormat);

// Returns the id of `format`, adding it on first sight. Safe to call from several threads.
FormatId internFormat(const CellFormat &format);
// The format with id `id`; kDefaultFormat and unknown ids give the default format.
CellFormat formatOf(FormatId id);

} // namespace spreadsheet
