#pragma once
// What a page's tag names stand for, remembered: a page uses a handful of names over and over,
// and each is looked up in the parser's table of names once rather than at every tag. Names of
// up to eight bytes are packed into a number and kept in a small table of their own (a name that
// meets another's place replaces it); longer names are looked up each time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace spreadsheet {

template <typename Value>
class ShortNameCache
{
public:
    // What `name` stands for, `find(name)` the first time.
    template <typename Find>
    Value operator()(std::string_view name, Find find)
    {
        if (name.empty() || name.size() > sizeof(std::uint64_t))
            return find(name);
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            if (byte == 0)
                return find(name);
            key |= std::uint64_t(byte) << (8 * i);
        }
        Known &known = m_known[(key * 0x9E3779B97F4A7C15ULL) >> 58];
        if (known.key != key) // a name without zero bytes never packs to 0, the key of a free place
            known = {key, find(name)};
        return known.value;
    }

private:
    struct Known
    {
        std::uint64_t key = 0;
        Value value{};
    };
    std::array<Known, 64> m_known{};
};

} // namespace spreadsheet
