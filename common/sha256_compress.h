// The SHA-256 compression functions behind common/sha256.cpp; nothing else calls them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdlfe::sha256_detail {

extern const std::uint32_t round_constants[64];

// Runs `count` consecutive 64-byte blocks through the compression function into `h`.
void compress_portable(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);

// The portable rounds built for processors with BMI2 (rotates that keep their source).
// Call only when `cpu_has_bmi2`.
void compress_portable_bmi2(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);
bool cpu_has_bmi2();

// The same with the processor's SHA instructions. Call only when `cpu_has_sha_instructions`.
void compress_sha_instructions(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);
bool cpu_has_sha_instructions();

} // namespace sdlfe::sha256_detail
