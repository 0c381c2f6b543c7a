#include "common/config.h"

#include <filesystem>
#include <mutex>

#include "common/code_pages.h"
#include "common/paths.h"
#include "platform/file_ops.h"
#include "platform/read_file.h"

namespace sdlfe {

namespace {

// The launcher's main thread and its job may both rewrite the file; one at a time, so neither
// loses the other's change or shares its temporary file.
std::mutex write_mutex;

bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

bool config_line_is(std::string_view key, std::string_view line)
{
    return line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=';
}

std::string read_config_key(const std::string& folder, const std::string& key)
{
    qxkit::FileRead file = qxkit::read_file(join_path(folder, config_file_name), config_file_limit);
    if (file.end != qxkit::ReadEnd::whole)
        return std::string();
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        std::string_view line = qxkit::take_line(rest);
        if (config_line_is(key, line))
            return from_old_code_page(std::string(line.substr(key.size() + 1)));
    }
    return std::string();
}

bool set_config_value(const std::string& folder, const std::string& key, const std::string& value)
{
    // A line break in the key or value would add lines of its own to a file the game reads.
    if (folder.empty() || holds_line_break(key) || holds_line_break(value))
        return false;
    std::lock_guard<std::mutex> lock(write_mutex);
    const std::string path = join_path(folder, config_file_name);

    // A file that exists but cannot be read is left alone: rewriting it from nothing would
    // throw away the game's settings.
    qxkit::FileRead file = qxkit::read_file(path, config_file_limit);
    if (file.end != qxkit::ReadEnd::whole && file.end != qxkit::ReadEnd::missing)
        return false;

    std::vector<std::string_view> lines;
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        lines.push_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }

    // The first line that has an ending decides the ending of the lines added.
    std::string ending = "\r\n";
    for (std::string_view line : lines) {
        if (line.back() == '\n') {
            ending = (line.size() >= 2 && line[line.size() - 2] == '\r') ? "\r\n" : "\n";
            break;
        }
    }

    std::string text;
    text.reserve(file.bytes.size() + key.size() + value.size() + 3);
    for (std::string_view line : lines)
        if (!config_line_is(key, line))
            text += line;
    if (!text.empty() && text.back() != '\n')
        text += ending;
    text += key + "=" + value + ending;

    std::string error;
    return qxkit::fileops::write_file_atomic(path, text, error);
}

bool set_config_install(const std::string& folder, const std::string& game_folder)
{
    std::string value = game_folder;
    if (!game_folder.empty()) {
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(game_folder), ec);
        if (!ec)
            value = absolute.lexically_normal().generic_string();
    }
    return set_config_value(folder, "install", value);
}

} // namespace sdlfe
