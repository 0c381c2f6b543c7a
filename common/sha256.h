// The launcher's one SHA-256: digests of buffers and of files as 64 lower-case hexadecimal
// characters. Every digest the program writes or compares goes through here. Safe to call from
// any thread; calls share no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxkit {
class FileReader;
}

namespace sdlfe {

// Which compression code a digest runs. The program always uses `fastest`: the processor's SHA
// instructions when it has them, else the portable code. The others let tests and the benchmark
// run every path on one machine: `portable` is what a processor without SHA instructions runs
// (plain C++, built with BMI2 rotates when the processor has them), `portable_baseline` the same
// C++ built for the oldest x86-64 processors.
enum class Sha256Engine { fastest, portable, portable_baseline };

// The running state of one digest.
struct Sha256 {
    explicit Sha256(Sha256Engine engine = Sha256Engine::fastest);

    // Feeds bytes: fills the pending block first, then compresses whole blocks straight from
    // `data` without copying them; what is left waits in `block`.
    void feed(const void* data, std::size_t size);
    // Runs one 64-byte block through the compression function into `h`.
    void compress(const std::uint8_t* one_block);
    // Feeds the file from where its reader stands, through this thread's read buffer, until the
    // file's end or until `most` bytes went in; `fed` says how many did. False with the system's
    // text when a read failed (what was fed before stays fed).
    [[nodiscard]] bool feed_file(qxkit::FileReader& file, std::uint64_t most, std::uint64_t& fed, std::string& error);
    // Pads what is pending and answers the digest as text. The state is used up afterwards.
    std::string hex_digest();

    std::uint32_t h[8];
    std::uint8_t block[64] = {};
    std::uint64_t used = 0;  // bytes of `block` in use (0 to 63)
    std::uint64_t total = 0; // every byte fed so far

private:
    void (*compress_blocks)(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);
};

// The digest of a buffer; any size, 0 included.
std::string sha256_hex(const void* data, std::size_t size, Sha256Engine engine = Sha256Engine::fastest);

// The digest of the whole file at `path`, read once from start to end; the empty text when the
// file cannot be opened or a read fails. A file that grows meanwhile is hashed as far as read.
std::string sha256_file(const std::string& path, Sha256Engine engine = Sha256Engine::fastest);

// Whether this processor has the SHA instructions that `Sha256Engine::fastest` then uses.
bool sha256_cpu_extensions();

} // namespace sdlfe
