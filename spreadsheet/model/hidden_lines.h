#pragma once
// Which rows, or which columns, of a sheet are hidden: one bit per line up to the last hidden
// one, so that even every row of a sheet costs no more than 128 KB.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace spreadsheet {

class HiddenLines
{
public:
    bool contains(std::int32_t line) const { return line >= 0 && std::size_t(line) < m_bits.size() && m_bits[std::size_t(line)]; }
    void set(std::int32_t line, bool hidden);
    bool empty() const { return m_count == 0; }
    std::int32_t count() const { return m_count; }
    // The last hidden line; -1 when none is.
    std::int32_t last() const { return std::int32_t(m_bits.size()) - 1; }
    // The hidden lines in order.
    std::vector<std::int32_t> lines() const;
    bool operator==(const HiddenLines &other) const = default;

private:
    std::vector<bool> m_bits; // its last bit, when there is one, is set
    std::int32_t m_count = 0;
};

} // namespace spreadsheet
