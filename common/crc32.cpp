/*
 * Computes a CRC-32 without bit reflection, one byte per step, from a 256-entry table built at
 * compile time. Each step folds the register's top byte with the next input byte into a table
 * index.
 */
#include "common/crc32.h"

#include <array>

namespace sdlfe {

namespace {

constexpr std::uint32_t polynomial = 0x04C11DB7;

// Each entry is its index placed in the top byte and shifted through eight steps, folding in the
// polynomial whenever a set bit leaves the top.
constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ polynomial : value << 1;
        t[i] = value;
    }
    return t;
}();

// For index 1 the single bit reaches the top after seven shifts, and the eighth leaves exactly the
// polynomial.
static_assert(table[1] == polynomial);

} // namespace

std::uint32_t crc32_msb(std::uint32_t crc, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

} // namespace sdlfe
