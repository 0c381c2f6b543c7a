#include "common/old_names.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/code_pages.h"
#include "common/paths.h"
#include "common/utf8.h"
#include "platform/code_page.h"
#include "platform/file_ops.h"

namespace sdlfe {

namespace fs = std::filesystem;

namespace {

constexpr const char* legacy_name_folders[] = {"pilots", "configs", "keys", "export", "import"};

bool anything_at(const fs::path& path)
{
    std::error_code ec;
    // A state that cannot be read counts as something there: nothing is overwritten on a guess.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Every entry below the folder, a folder before its contents, links not followed; collecting
// stops at the first error and keeps what it found.
std::vector<fs::path> entries_below(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        found.push_back(it->path());
    return found;
}

// The name the entry should have, or empty when it has no legacy name to put right.
std::string right_name(const std::string& name, unsigned code_page)
{
    std::string bytes;
    if (!qxkit::codepage::from_utf8(name, code_page, bytes))
        return std::string(); // not wholly in the legacy code page
    bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain || !is_valid_utf8(bytes))
        return std::string();
    return bytes;
}

void fix_entry(const fs::path& entry, unsigned code_page)
{
    std::string name;
    if (!path_text(entry.filename(), &name))
        return;
    std::string right = right_name(name, code_page);
    if (right.empty())
        return;
    fs::path target = entry.parent_path() / right;
    if (anything_at(target)) {
        std::printf("fl3: an old name left alone, the right one is taken: %s\n", entry.string().c_str());
        return;
    }
    std::string error;
    if (qxkit::fileops::rename(entry.string(), target.string(), error))
        std::printf("fl3: an old name put right: %s\n", target.string().c_str());
    else
        std::printf("fl3: an old name could not be put right: %s\n", entry.string().c_str());
}

} // namespace

void fix_old_names(const std::string& write_dir)
{
    if (!utf8_process() || write_dir.empty())
        return;
    std::optional<unsigned> recorded = registry_code_page();
    if (recorded && *recorded == qxkit::codepage::utf8)
        return; // names were never stored through another code page
    unsigned code_page = legacy_code_page();

    const fs::path root(write_dir);
    if (anything_at(root / old_names_marker))
        return;
    for (const char* folder : legacy_name_folders) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec))
            continue;
        std::vector<fs::path> entries = entries_below(root / folder);
        // Contents before the folder that holds them, so their collected paths stay valid.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            fix_entry(*it, code_page);
    }
    std::fflush(stdout);
    std::string error;
    (void)qxkit::fileops::write_file((root / old_names_marker).string(), "", error);
}

} // namespace sdlfe
