#include "spreadsheet/xlsx/huffman_lengths.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace spreadsheet {

void huffmanLengths(std::span<const std::uint32_t> frequencies, int maxBits, std::span<std::uint8_t> lengths)
{
    assert(lengths.size() == frequencies.size() && frequencies.size() >= 2);
    std::fill(lengths.begin(), lengths.end(), std::uint8_t(0));
    std::vector<std::uint16_t> used; // the symbols that occur, least frequent first
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] > 0)
            used.push_back(std::uint16_t(s));
    }
    if (used.size() < 2) {
        const std::size_t only = used.empty() ? 0 : used[0];
        lengths[only] = 1;
        lengths[only == 0 ? 1 : 0] = 1;
        return;
    }
    std::stable_sort(used.begin(), used.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return frequencies[a] < frequencies[b]; });

    // Huffman's tree from two queues: the leaves in order of weight, and the inner nodes, which
    // are made in order of weight too. Nodes 0 .. m-1 are the leaves, m .. 2m-2 the inner nodes.
    const std::size_t m = used.size();
    std::vector<std::uint64_t> weight(2 * m - 1);
    std::vector<std::uint32_t> parent(2 * m - 1);
    for (std::size_t i = 0; i < m; ++i)
        weight[i] = frequencies[used[i]];
    std::size_t leaf = 0;
    std::size_t inner = m;
    const auto lighter = [&](std::size_t made) {
        if (leaf < m && (inner >= made || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    for (std::size_t made = m; made < 2 * m - 1; ++made) {
        const std::size_t a = lighter(made);
        const std::size_t b = lighter(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = std::uint32_t(made);
    }
    // Depths from the root down: a parent always comes after its children.
    std::vector<std::uint32_t> depth(2 * m - 1);
    depth[2 * m - 2] = 0;
    std::vector<std::size_t> count(std::size_t(maxBits) + 1); // codes of each length
    for (std::size_t i = 2 * m - 1; i-- > 0;) {
        if (i != 2 * m - 2)
            depth[i] = depth[parent[i]] + 1;
        if (i < m)
            ++count[std::min<std::size_t>(depth[i], std::size_t(maxBits))];
    }

    // Codes cut to maxBits oversubscribe the code; each step takes one code of the longest
    // length away and splits a shorter one into two a bit longer, until the sum is exact again.
    std::uint64_t kraft = 0; // the Kraft sum in units of 2^-maxBits
    for (int bits = 1; bits <= maxBits; ++bits)
        kraft += std::uint64_t(count[std::size_t(bits)]) << (maxBits - bits);
    while (kraft > (std::uint64_t(1) << maxBits)) {
        --count[std::size_t(maxBits)];
        for (int bits = maxBits - 1; bits > 0; --bits) {
            if (count[std::size_t(bits)] > 0) {
                --count[std::size_t(bits)];
                count[std::size_t(bits) + 1] += 2;
                break;
            }
        }
        --kraft;
    }

    // The shortest codes to the most frequent symbols.
    std::size_t next = m;
    for (int bits = 1; bits <= maxBits; ++bits) {
        for (std::size_t k = 0; k < count[std::size_t(bits)]; ++k)
            lengths[used[--next]] = std::uint8_t(bits);
    }
}

} // namespace spreadsheet
