// The registry stand-in: key=value text files under $FL3_REGISTRY_DIR (layout in registry.h).
#include "platform/registry.h"

#include <string_view>

#include "platform/environment.h"
#include "platform/read_file.h"

namespace qxkit::registry {

namespace {

// Size cap handed to read_file for values.txt. Any read that does not end whole, such as a larger
// file, gives no value at all.
constexpr std::uint64_t values_file_limit = 1048576;

// Only Root::local_machine maps to HKEY_LOCAL_MACHINE; every other Root value shares the
// HKEY_CURRENT_USER folder.
const char* root_folder(Root root) { return root == Root::local_machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER"; }

// The key's folder under the registry folder, or nothing when a part could leave it.
std::optional<std::string> key_folder(const std::string& base, Root root, const std::string& key_path)
{
    std::string folder = base + "/" + root_folder(root);
    std::size_t start = 0;
    for (;;) {
        // key_path is split at backslashes. For example, Soft\Game under the current user becomes
        // base/HKEY_CURRENT_USER/Soft/Game. An empty key_path, or a leading, trailing or doubled
        // backslash, yields an empty part and no folder.
        std::size_t end = key_path.find('\\', start);
        std::string_view part = std::string_view(key_path).substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return std::nullopt;
        folder += "/";
        folder += part;
        if (end == std::string::npos)
            return folder;
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> read_text(Root root, const std::string& key_path, const std::string& value_name)
{
    // An unset or empty FL3_REGISTRY_DIR means no registry at all, so every value reads as absent.
    std::optional<std::string> base = env::get("FL3_REGISTRY_DIR");
    if (!base || base->empty())
        return std::nullopt;
    std::optional<std::string> folder = key_folder(*base, root, key_path);
    if (!folder)
        return std::nullopt;
    FileRead file = read_file(*folder + "/values.txt", values_file_limit);
    if (file.end != ReadEnd::whole)
        return std::nullopt;
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        std::string_view line = qxkit::take_line(rest);
        std::size_t equals = line.find('=');
        // Lines without '=' are skipped. The first line whose text before its first '=' matches
        // wins, so later duplicates are ignored and the value itself may contain '='.
        if (equals != std::string_view::npos && line.substr(0, equals) == value_name)
            return std::string(line.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace qxkit::registry
