/*
 * Computes SHA-256 digests. A Sha256 starts from the standard initial hash, and feed gathers bytes
 * into 64-byte blocks for a compression function chosen once per process from the processor's
 * features. hex_digest then pads the tail and writes the eight words as hexadecimal. feed_file and
 * sha256_file read files in 1 MiB pieces through a per-thread buffer, and sha256_hex hashes one
 * buffer.
 */
#include "common/sha256.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/sha256_compress.h"
#include "platform/file_reader.h"

namespace sdlfe {

namespace {

using CompressFn = void (*)(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);

CompressFn portable_compress()
{
    // The static local runs the CPU check once, on the first call, and every later call returns
    // the same pointer.
    static const CompressFn chosen =
        sha256_detail::cpu_has_bmi2() ? sha256_detail::compress_portable_bmi2 : sha256_detail::compress_portable;
    return chosen;
}

CompressFn fastest_compress()
{
    static const CompressFn chosen =
        sha256_detail::cpu_has_sha_instructions() ? sha256_detail::compress_sha_instructions : portable_compress();
    return chosen;
}

// Engine values not listed in the switch also reach the fastest choice after it.
CompressFn compress_for(Sha256Engine engine)
{
    switch (engine) {
    case Sha256Engine::portable:
        return portable_compress();
    case Sha256Engine::portable_baseline:
        return sha256_detail::compress_portable;
    case Sha256Engine::fastest:
        break;
    }
    return fastest_compress();
}

constexpr std::uint32_t initial_hash[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Writes the value big-endian into 8 bytes: a total of 3 bytes is 24 bits, so the last byte
// becomes 0x18 and the seven before it 0.
void store_be64(std::uint8_t* p, std::uint64_t value)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// Files are read in pieces of this size, and whole blocks go from the buffer to the compression
// function without a copy.
constexpr std::size_t file_piece = 1 << 20;

struct AlignedFree {
    void operator()(void* p) const { std::free(p); }
};

// One read buffer per thread, kept for the thread's life. A buffer of this size allocated per file
// goes back to the system when freed, and every file then faults all of its pages in again: on a
// folder of small files that cost several times the hashing itself.
std::uint8_t* piece_buffer()
{
    // The piece size of 1 MiB is a multiple of the 32-byte alignment, which aligned_alloc
    // requires; a null result surfaces as "out of memory" in feed_file.
    thread_local std::unique_ptr<std::uint8_t, AlignedFree> buffer(
        static_cast<std::uint8_t*>(std::aligned_alloc(32, file_piece)));
    return buffer.get();
}

} // namespace

Sha256::Sha256(Sha256Engine engine) : compress_blocks(compress_for(engine)) { std::memcpy(h, initial_hash, sizeof h); }

void Sha256::compress(const std::uint8_t* one_block) { compress_blocks(h, one_block, 1); }

// Worked case: with used 60, feeding 100 bytes takes 4 to fill and compress the block, compresses
// 1 whole block straight from the input, and keeps the last 32 with used set to 32.
void Sha256::feed(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    total += size;
    if (used != 0) {
        std::size_t take = 64 - used;
        if (take > size)
            take = size;
        std::memcpy(block + used, bytes, take);
        used += take;
        bytes += take;
        size -= take;
        if (used < 64)
            return;
        compress_blocks(h, block, 1);
        used = 0;
    }
    if (size >= 64) {
        compress_blocks(h, bytes, size / 64);
        bytes += size - size % 64;
        size %= 64;
    }
    if (size > 0) {
        std::memcpy(block, bytes, size);
        used = size;
    }
}

bool Sha256::feed_file(qxkit::FileReader& file, std::uint64_t most, std::uint64_t& fed, std::string& error)
{
    fed = 0;
    std::uint8_t* buffer = piece_buffer();
    if (buffer == nullptr) {
        error = "out of memory";
        return false;
    }
    while (fed < most) {
        std::size_t got = 0;
        const std::uint64_t left = most - fed;
        // Never asks for more than `most` still allows, so a limit such as 1000 bytes reads
        // exactly 1000 even though a piece holds 1 MiB.
        if (!file.read(buffer, left < file_piece ? static_cast<std::size_t>(left) : file_piece, got, error))
            return false;
        // A read of 0 bytes is taken as the file's end and ends the loop with success.
        if (got == 0)
            break;
        feed(buffer, got);
        fed += got;
    }
    return true;
}

std::string Sha256::hex_digest()
{
    std::uint8_t tail[128] = {};
    std::memcpy(tail, block, used);
    tail[used] = 0x80;
    // The 0x80 byte and the 8-byte bit length need 9 bytes. With used 55 they fill one block
    // exactly (55 + 1 + 8 = 64), while used 56 pushes the length into a second block at bytes 120
    // to 127.
    const std::size_t blocks = used <= 55 ? 1 : 2;
    store_be64(tail + 64 * blocks - 8, total * 8);
    compress_blocks(h, tail, blocks);

    static const char digits[] = "0123456789abcdef";
    std::string text(64, '0');
    // Each word is printed most significant nibble first, which gives the big-endian byte order of
    // the digest.
    for (int word = 0; word < 8; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = digits[(h[word] >> (28 - 4 * nibble)) & 0xF];
    return text;
}

std::string sha256_hex(const void* data, std::size_t size, Sha256Engine engine)
{
    Sha256 state(engine);
    state.feed(data, size);
    return state.hex_digest();
}

std::string sha256_file(const std::string& path, Sha256Engine engine)
{
    qxkit::FileReader file;
    std::string error;
    if (!file.open(path, error))
        return {};
    Sha256 state(engine);
    std::uint64_t fed = 0;
    // UINT64_MAX as the limit means the whole file; the reason for an open or read failure is
    // dropped, and only the empty text reaches the caller.
    if (!state.feed_file(file, UINT64_MAX, fed, error))
        return {};
    return state.hex_digest();
}

bool sha256_cpu_extensions() { return sha256_detail::cpu_has_sha_instructions(); }

} // namespace sdlfe
