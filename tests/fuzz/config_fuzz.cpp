// "fl3.cfg" as the game may have left it: reading a key, then setting one. Setting a key keeps
// every other line byte for byte and in order, and the key then reads back as set.
#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "fuzz/fuzz_support.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace {

// The file's lines with their endings, except those that set `key`.
std::vector<std::string> other_lines(const std::string& text, const std::string& key)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, next - start);
        if (!sdlfe::config_line_is(key, line))
            lines.push_back(line);
        start = next;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& folder = fl3fuzz::Scratch::fresh();
    const std::string text = fl3fuzz::as_text(data, size);
    fl3fuzz::require(sdlfe::write_text_file(folder / sdlfe::config_file_name, text), "the file is written");

    for (const char* key : {"install", "language", ""})
        (void)sdlfe::read_config_key(folder.string(), key);

    const std::string key = "install";
    fl3fuzz::require(sdlfe::set_config_value(folder.string(), key, "/games/ferro"), "a key is set");
    const std::string written = sdlfe::read_whole_file(folder / sdlfe::config_file_name);
    fl3fuzz::require(sdlfe::read_config_key(folder.string(), key) == "/games/ferro", "the key reads back as set");

    const std::vector<std::string> before = other_lines(text, key);
    const std::vector<std::string> after = other_lines(written, key);
    fl3fuzz::require(after.size() == before.size(), "no other line is lost or added");
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The last line may gain the ending it lacked; nothing else changes.
        const bool last = i + 1 == before.size();
        fl3fuzz::require(after[i] == before[i] ||
                             (last && (after[i] == before[i] + "\n" || after[i] == before[i] + "\r\n")),
                         "every other line keeps its bytes");
    }
    return 0;
}
