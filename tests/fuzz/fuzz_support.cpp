/*
 * Implements the helpers the fuzz targets share. Scratch::fresh makes one temporary folder on its
 * first call and empties it on each later call. That folder's path then stays fixed, and the
 * folder is removed when the process exits normally. Scratch::listing walks any folder and returns
 * relative paths in sorted order. require writes the promise to stderr before aborting.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fl3fuzz {

namespace fs = std::filesystem;

// An empty text gives one empty part, and a trailing separator gives a last empty part: "a,b," cut
// at ',' gives "a", "b" and "".
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: a promise broken: %s\n", promise);
    std::abort();
}

namespace {

struct Folder {
    fs::path path;

    Folder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so once it succeeds the pattern string
        // itself is the new folder's path.
        std::string pattern = (fs::temp_directory_path() / "fl3-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: no scratch folder");
            std::abort();
        }
        path = pattern;
    }
    ~Folder()
    {
        // Errors are collected in ec and ignored, so a folder that cannot be removed does not make
        // exit fail.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

const fs::path& Scratch::fresh()
{
    // Made on the first call only; its destructor runs at normal exit, not after std::abort, so a
    // broken promise leaves the folder behind.
    static Folder folder;
    std::error_code ec;
    // Entries the reader under test made read-only or unreadable must not stop the clearing.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path, ec))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Only the folder's entries are removed, each with everything below it, so the folder itself
    // and its path survive.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path, ec))
        fs::remove_all(entry.path(), ec);
    return folder.path;
}

std::vector<std::string> Scratch::listing(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    // The loop stops at the first error, so an unreadable subfolder cuts the listing short instead
    // of throwing.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        paths.push_back(it->path().lexically_relative(folder).generic_string());
    // Sorting makes the order independent of the file system's own directory order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace fl3fuzz
