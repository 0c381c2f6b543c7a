// Times sdlfe::sha256_file on a large file against `openssl dgst -sha256` and `sha256sum` on the
// same file in the same run, and prints the times and ratios. Each tool runs several rounds,
// interleaved, and its best time counts; the file is written first so every round reads from
// the page cache and the figures compare hashing, not the disk.
//
// Usage: bench_sha256 [size in MiB, default 1024] [folder, default the temporary folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/sha256.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Contender {
    std::string name;
    std::function<std::string()> run; // answers the digest it computed
    double best = 1e30;
    std::string digest;
};

std::string run_tool(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    if (pclose(pipe) != 0)
        return {};
    // Both tools print the 64 hexadecimal digits as one word: take it.
    for (std::size_t at = 0; at + 64 <= out.size(); ++at) {
        std::size_t n = 0;
        while (at + n < out.size() && std::isxdigit(static_cast<unsigned char>(out[at + n])))
            ++n;
        if (n == 64)
            return out.substr(at, 64);
        at += n;
    }
    return {};
}

bool tool_exists(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const long mib = argc > 1 ? std::atol(argv[1]) : 1024;
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / ("bench-sha256-" + std::to_string(getpid()) + ".bin");
    if (mib <= 0) {
        std::fprintf(stderr, "usage: %s [size in MiB] [folder]\n", argv[0]);
        return 2;
    }

    {
        std::ofstream out(file, std::ios::binary);
        std::mt19937_64 random(42);
        std::vector<std::uint64_t> piece((1 << 20) / 8);
        for (long i = 0; i < mib && out; ++i) {
            for (auto& word : piece)
                word = random();
            out.write(reinterpret_cast<const char*>(piece.data()), 1 << 20);
        }
        if (!out) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            std::filesystem::remove(file);
            return 1;
        }
    }
    const std::string quoted = "'" + file.string() + "'";

    std::vector<Contender> contenders;
    contenders.push_back({"sha256_file", [&] { return sdlfe::sha256_file(file.string()); }});
    contenders.push_back({"sha256_file (portable path)",
                          [&] { return sdlfe::sha256_file(file.string(), sdlfe::Sha256Engine::portable); }});
    contenders.push_back({"sha256_file (portable, baseline x86-64)",
                          [&] { return sdlfe::sha256_file(file.string(), sdlfe::Sha256Engine::portable_baseline); }});
    if (tool_exists("openssl")) {
        contenders.push_back({"openssl dgst -sha256", [&] { return run_tool("openssl dgst -sha256 " + quoted); }});
        // The same OpenSSL told that the processor has no SHA instructions: its best code without them.
        contenders.push_back({"openssl dgst -sha256 (no SHA instructions)", [&] {
                                  return run_tool("OPENSSL_ia32cap=':~0x20000000' openssl dgst -sha256 " + quoted);
                              }});
    }
    if (tool_exists("sha256sum"))
        contenders.push_back({"sha256sum", [&] { return run_tool("sha256sum " + quoted); }});

    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        for (Contender& c : contenders) {
            const auto start = Clock::now();
            c.digest = c.run();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (seconds < c.best)
                c.best = seconds;
        }
    }
    std::filesystem::remove(file);

    std::printf("file: %ld MiB, best of %d rounds; processor SHA instructions: %s\n", mib, rounds,
                sdlfe::sha256_cpu_extensions() ? "yes" : "no");
    bool agree = true;
    for (const Contender& c : contenders) {
        std::printf("  %-44s %8.3f s  %7.0f MiB/s  %s\n", c.name.c_str(), c.best, mib / c.best, c.digest.c_str());
        agree = agree && c.digest == contenders[0].digest && !c.digest.empty();
    }
    auto find = [&](const std::string& name) -> const Contender* {
        for (const Contender& c : contenders)
            if (c.name == name)
                return &c;
        return nullptr;
    };
    const Contender* ours = find("sha256_file");
    const Contender* portable = find("sha256_file (portable path)");
    // Ratios are the tool's time over ours: above 1 means sha256_file is faster.
    if (const Contender* openssl = find("openssl dgst -sha256"))
        std::printf("ratio openssl / sha256_file:                     %.2f\n", openssl->best / ours->best);
    if (const Contender* sum = find("sha256sum")) {
        std::printf("ratio sha256sum / sha256_file:                   %.2f\n", sum->best / ours->best);
        std::printf("ratio sha256sum / sha256_file (portable path):   %.2f\n", sum->best / portable->best);
        std::printf("ratio sha256sum / sha256_file (baseline):        %.2f\n",
                    sum->best / find("sha256_file (portable, baseline x86-64)")->best);
    }
    if (const Contender* plain = find("openssl dgst -sha256 (no SHA instructions)"))
        std::printf("ratio openssl without SHA / portable path:       %.2f\n", plain->best / portable->best);
    if (!agree) {
        std::printf("the digests differ\n");
        return 1;
    }
    return 0;
}
