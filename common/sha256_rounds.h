// The SHA-256 rounds in plain C++ (FIPS 180-4), shared by the portable compression function and
// its variant built for processors with BMI2 rotates. Only the sha256 sources include this.
// The rounds are written out so that the eight working words never move between variables,
// the sixteen schedule words stay at fixed places within each group of sixteen rounds, and
// the majority function reuses the a^b of the round before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/sha256_compress.h"

// Everything here is always inlined, so that each caller compiles it for the instructions it
// was built for.
#if defined(__GNUC__) || defined(__clang__)
#define SHA256_INLINE inline __attribute__((always_inline))
#else
#define SHA256_INLINE inline
#endif

namespace sdlfe::sha256_detail {

SHA256_INLINE std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

SHA256_INLINE std::uint32_t load_be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

SHA256_INLINE std::uint32_t big_sigma0(std::uint32_t x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
SHA256_INLINE std::uint32_t big_sigma1(std::uint32_t x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
SHA256_INLINE std::uint32_t small_sigma0(std::uint32_t x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
SHA256_INLINE std::uint32_t small_sigma1(std::uint32_t x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }

// One round; the caller rotates the roles of the eight words instead of moving them.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, k, w, ab, bc)                                                             \
    do {                                                                                                               \
        std::uint32_t t1 = (h + ((k) + (w))) + (g ^ (e & (f ^ g))) + big_sigma1(e);                                    \
        ab = a ^ b;                                                                                                    \
        d += t1;                                                                                                       \
        h = t1 + big_sigma0(a) + ((ab & bc) ^ b);                                                                      \
    } while (0)

#define SHA256_EIGHT(base, W)                                                                                          \
    SHA256_ROUND(a, b, c, d, e, f, g, h, k[(base) + 0], W(0), x, y);                                                   \
    SHA256_ROUND(h, a, b, c, d, e, f, g, k[(base) + 1], W(1), y, x);                                                   \
    SHA256_ROUND(g, h, a, b, c, d, e, f, k[(base) + 2], W(2), x, y);                                                   \
    SHA256_ROUND(f, g, h, a, b, c, d, e, k[(base) + 3], W(3), y, x);                                                   \
    SHA256_ROUND(e, f, g, h, a, b, c, d, k[(base) + 4], W(4), x, y);                                                   \
    SHA256_ROUND(d, e, f, g, h, a, b, c, k[(base) + 5], W(5), y, x);                                                   \
    SHA256_ROUND(c, d, e, f, g, h, a, b, k[(base) + 6], W(6), x, y);                                                   \
    SHA256_ROUND(b, c, d, e, f, g, h, a, k[(base) + 7], W(7), y, x)

SHA256_INLINE void compress_rounds(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count)
{
    const std::uint32_t* k = round_constants;
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[16];
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        std::uint32_t x, y = b ^ c;

        // Rounds 0 to 15 take the message words as they are.
#define LOAD_FIRST(j) (w[first + (j)] = load_be32(blocks + 4 * (first + (j))))
        {
            constexpr int first = 0;
            SHA256_EIGHT(0, LOAD_FIRST);
        }
        {
            constexpr int first = 8;
            SHA256_EIGHT(8, LOAD_FIRST);
        }
#undef LOAD_FIRST

        // Rounds 16 to 63 extend the schedule in place, sixteen words at a time.
#define NEXT(j)                                                                                                        \
    (w[(first + (j)) & 15] +=                                                                                          \
     small_sigma1(w[(first + (j) + 14) & 15]) + w[(first + (j) + 9) & 15] + small_sigma0(w[(first + (j) + 1) & 15]))
        for (int round = 16; round < 64; round += 16) {
            {
                constexpr int first = 0;
                SHA256_EIGHT(round, NEXT);
            }
            {
                constexpr int first = 8;
                SHA256_EIGHT(round + 8, NEXT);
            }
        }
#undef NEXT

        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#undef SHA256_EIGHT
#undef SHA256_ROUND

} // namespace sdlfe::sha256_detail

#undef SHA256_INLINE
