// The checksum with which the launcher fingerprints the release notes it has shown.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdlfe {

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, no reflection and no final
// XOR, continuing from `crc` (callers start from 0). Printed as "%08x".
std::uint32_t crc32_msb(std::uint32_t crc, const void* data, std::size_t size);

} // namespace sdlfe
