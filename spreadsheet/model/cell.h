#pragma once
// One cell of a sheet: a value and a format id. Positions inside the model are 0-based; the
// automation interface speaks 1-based rows and columns and converts at its edge.

#include "spreadsheet/model/cell_format.h"

#include <QString>

#include <cstdint>

namespace spreadsheet {

constexpr std::int32_t kMaxRows = 1048576;
constexpr std::int32_t kMaxColumns = 16384;

enum class CellKind : std::uint8_t { Empty, Number, Text, Boolean };

struct Cell
{
    CellKind kind = CellKind::Empty;
    FormatId format = kDefaultFormat;
    double number = 0; // the value of a Number, 0 or 1 for a Boolean
    QString text;      // the value of a Text

    // A cell counts as used when it holds a value or carries a format.
    bool isUsed() const { return kind != CellKind::Empty || format != kDefaultFormat; }

    static Cell ofText(const QString &t, FormatId f = kDefaultFormat)
    {
        Cell c;
        c.kind = CellKind::Text;
        c.text = t;
        c.format = f;
        return c;
    }
    static Cell ofNumber(double n, FormatId f = kDefaultFormat)
    {
        Cell c;
        c.kind = CellKind::Number;
        c.number = n;
        c.format = f;
        return c;
    }
    static Cell ofBoolean(bool b, FormatId f = kDefaultFormat)
    {
        Cell c;
        c.kind = CellKind::Boolean;
        c.number = b ? 1 : 0;
        c.format = f;
        return c;
    }
    bool operator==(const Cell &other) const = default;
};

// A rectangle of cells, 0-based and inclusive.
struct CellRect
{
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    std::int32_t rowCount() const { return bottom - top + 1; }
    std::int32_t columnCount() const { return right - left + 1; }
    bool contains(std::int32_t row, std::int32_t column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool intersects(const CellRect &o) const
    {
        return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
    }
    bool operator==(const CellRect &other) const = default;
};

} // namespace spreadsheet
