// SHA-256 compression with x86 instructions that not every processor has, chosen at run time:
// the SHA instructions, and BMI2 rotates for the portable rounds. The functions carry their own
// target attributes, so the rest of the program is built for any x86-64 processor. Other
// compilers and processors get neither and always use the baseline portable code.
#include "common/sha256_compress.h"
#include "common/sha256_rounds.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

#include <cpuid.h>
#include <immintrin.h>

namespace sdlfe::sha256_detail {

bool cpu_has_bmi2()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_BMI2) != 0;
}

__attribute__((target("bmi2"))) void compress_portable_bmi2(std::uint32_t state[8], const std::uint8_t* blocks,
                                                            std::size_t count)
{
    compress_rounds(state, blocks, count);
}

bool cpu_has_sha_instructions()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    if (!ssse3 || !sse41 || __get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_SHA) != 0;
}

namespace {

#define SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

// Four rounds on the message words `m` (already in host order). The state is kept as the
// pairs ABEF and CDGH, the layout the round instruction works on.
SHA_TARGET inline __attribute__((always_inline)) void four_rounds(__m128i& abef, __m128i& cdgh, __m128i m,
                                                                  const std::uint32_t* k)
{
    __m128i wk = _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(k)));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
}

// The next four schedule words from the sixteen before them, held as m0..m3 (oldest first).
SHA_TARGET inline __attribute__((always_inline)) __m128i next_words(__m128i m0, __m128i m1, __m128i m2, __m128i m3)
{
    __m128i t = _mm_sha256msg1_epu32(m0, m1);
    t = _mm_add_epi32(t, _mm_alignr_epi8(m3, m2, 4));
    return _mm_sha256msg2_epu32(t, m3);
}

} // namespace

SHA_TARGET void compress_sha_instructions(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count)
{
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const std::uint32_t* k = round_constants;

    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        const __m128i* in = reinterpret_cast<const __m128i*>(blocks);

        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(in + 0), byte_swap);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), byte_swap);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), byte_swap);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), byte_swap);

        four_rounds(abef, cdgh, m0, k + 0);
        four_rounds(abef, cdgh, m1, k + 4);
        four_rounds(abef, cdgh, m2, k + 8);
        four_rounds(abef, cdgh, m3, k + 12);
        for (int round = 16; round < 64; round += 16) {
            m0 = next_words(m0, m1, m2, m3);
            four_rounds(abef, cdgh, m0, k + round);
            m1 = next_words(m1, m2, m3, m0);
            four_rounds(abef, cdgh, m1, k + round + 4);
            m2 = next_words(m2, m3, m0, m1);
            four_rounds(abef, cdgh, m2, k + round + 8);
            m3 = next_words(m3, m0, m1, m2);
            four_rounds(abef, cdgh, m3, k + round + 12);
        }

        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }

    __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

#undef SHA_TARGET

} // namespace sdlfe::sha256_detail

#else

namespace sdlfe::sha256_detail {

bool cpu_has_bmi2() { return false; }

void compress_portable_bmi2(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count)
{
    compress_portable(state, blocks, count);
}

bool cpu_has_sha_instructions() { return false; }

void compress_sha_instructions(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t count)
{
    compress_portable(state, blocks, count);
}

} // namespace sdlfe::sha256_detail

#endif
