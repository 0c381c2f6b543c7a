/*
 * Folder and file helpers for tests. TempDir makes a unique folder under the system temporary
 * folder and removes it with all its contents when destroyed. write_file and read_file move whole
 * files as raw bytes.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fl3test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fl3test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern must be writable.
    char* made = mkdtemp(pattern.data());
    // On failure root stays empty, and the destructor then does nothing.
    if (made == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        return;
    }
    root = made;
}

TempDir::~TempDir()
{
    if (root.empty())
        return;
    std::error_code ec;
    // Tests may leave read-only folders behind on purpose; make them writable before removal.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        // Symlinked folders are skipped so that their targets outside the tree keep their
        // permissions.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root, ec);
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The check comes after close because close flushes, and some write errors show up only then.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing or unreadable file gives an empty string, like an empty file does, and no failure
    // is reported.
    text << in.rdbuf();
    return text.str();
}

} // namespace fl3test
