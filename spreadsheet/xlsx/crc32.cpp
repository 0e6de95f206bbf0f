#include "spreadsheet/xlsx/crc32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace spreadsheet {

namespace {

std::uint32_t zlibCrc32(std::uint32_t crc, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const auto chunk = uInt(std::min<std::size_t>(size, std::size_t(1) << 30));
        crc = std::uint32_t(crc32(crc, data, chunk));
        data += chunk;
        size -= chunk;
    }
    return crc;
}

#if defined(__x86_64__)

#define TABULON_FOLDING __attribute__((target("pclmul,sse4.1")))

TABULON_FOLDING inline __m128i load(const unsigned char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// `lane` carried 128 bits ahead (by the constants in `k`) and added to `next`.
TABULON_FOLDING inline __m128i fold(__m128i lane, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding by carry-less multiplication (Intel, "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", 2009), in the bit-reflected form zip's CRC uses: four lanes of
// 128 bits are folded 64 bytes ahead, then into one lane, which is reduced to 32 bits at the end.
// `crc` is the running value already inverted; `size` is a multiple of 16, at least 64.
TABULON_FOLDING std::uint32_t foldedCrc(std::uint32_t crc, const unsigned char *data, std::size_t size)
{
    // x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32) and x^64 modulo the polynomial, bit-reflected;
    // then the polynomial and its Barrett constant.
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    while (size >= 64) {
        x1 = fold(x1, k, load(data));
        x2 = fold(x2, k, load(data + 16));
        x3 = fold(x3, k, load(data + 32));
        x4 = fold(x4, k, load(data + 48));
        data += 64;
        size -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    while (size >= 16) {
        x1 = fold(x1, k, load(data));
        data += 16;
        size -= 16;
    }

    // 128 bits to 64.
    __m128i x0;
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_srli_si128(x1, 8);
    x1 = _mm_xor_si128(x1, x2);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);

    // Barrett reduction to 32 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return std::uint32_t(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

std::uint32_t crc32Of(std::uint32_t crc, const void *data, std::size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
#if defined(__x86_64__)
    if (size >= 64 && canFold()) {
        const std::size_t folded = size & ~std::size_t(15);
        crc = ~foldedCrc(~crc, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    return zlibCrc32(crc, bytes, size);
}

} // namespace spreadsheet
