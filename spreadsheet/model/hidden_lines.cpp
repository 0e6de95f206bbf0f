/*
 * Hidden lines kept as bits whose last bit is always set, so last() reads the final hidden line
 * from the size alone.
 */
#include "spreadsheet/model/hidden_lines.h"

namespace spreadsheet {

void HiddenLines::set(std::int32_t line, bool hidden)
{
    // Returning when nothing changes keeps m_count exact; negative lines are ignored.
    if (line < 0 || contains(line) == hidden)
        return;
    if (hidden) {
        if (std::size_t(line) >= m_bits.size())
            m_bits.resize(std::size_t(line) + 1, false);
        m_bits[std::size_t(line)] = true;
        ++m_count;
        return;
    }
    m_bits[std::size_t(line)] = false;
    --m_count;
    while (!m_bits.empty() && !m_bits.back())
        m_bits.pop_back();
}

std::vector<std::int32_t> HiddenLines::lines() const
{
    std::vector<std::int32_t> result;
    result.reserve(std::size_t(m_count));
    for (std::size_t i = 0; i < m_bits.size(); ++i) {
        if (m_bits[i])
            result.push_back(std::int32_t(i));
    }
    return result;
}

} // namespace spreadsheet
