// What the fuzz targets share: the input as text, the input cut into parts, a check that stops the
// run on a broken promise (so the fuzzer and the replay both count it as a crash), and a scratch
// folder for the readers that take a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fl3fuzz {

inline std::string as_text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at every `separator`; n separators give n + 1 parts.
std::vector<std::string> split(const std::string& text, char separator);

// Reports the broken promise and aborts.
void require(bool holds, const char* promise);

// A folder of this process's own, emptied for each input and removed at exit.
class Scratch {
public:
    // The empty folder; its path stays the same for the life of the process.
    static const std::filesystem::path& fresh();
    // Every path below the folder, in a stable order.
    static std::vector<std::string> listing(const std::filesystem::path& folder);
};

} // namespace fl3fuzz
