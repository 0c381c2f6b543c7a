// The list of files a data move copies, and the folders that hold a list of files.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/utf8.h"
#include "datafolder/move.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

// Relative paths keep '/' between their parts. Only on Windows is a backslash a separator; on
// other systems it is a letter of a name and must stay one.
std::string slashed(std::string text)
{
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '\\', '/');
#endif
    return text;
}

const char* const unchanged = ". Nothing was changed.";

// The problem when the entry at `path` is where another file system is mounted (a folder bound
// there from elsewhere, a drive, a file bound in), or when that cannot be told; else the empty text.
// What such a mount holds is not the data folder's: a move would copy it, and the old copy's
// removal would delete it where it really lies.
std::string mount_problem(const fs::path& path, const std::string& relative)
{
    std::string error;
    switch (fileops::mounted_at(path.string(), error)) {
    case fileops::Mounted::no:
        return {};
    case fileops::Mounted::yes:
        return "Cannot move " + relative + " (" + fileops::other_mount_text + ")" + unchanged;
    case fileops::Mounted::unknown:
        break;
    }
    return "Cannot read " + relative + ": " + error + unchanged;
}

} // namespace

std::vector<std::string> inventory(const std::string& data_folder, std::uint64_t& bytes, std::string& problem)
{
    std::vector<std::string> files;
    const fs::path root(data_folder);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        problem = "Cannot read " + data_folder + ": " + ec.message();
        return {};
    }
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::path path = it->path();
        const std::string native = path.lexically_relative(root).generic_string();
        if (!sdlfe::is_valid_utf8(native)) {
            problem = "Cannot move (a name outside this program's code page) in " + data_folder + unchanged;
            return {};
        }
        const std::string relative = slashed(native);
        std::error_code entry_error;
        const bool is_link = it->is_symlink(entry_error);
        if (relative.find('/') == std::string::npos && is_not_data(relative)) {
            if (!is_link && it->is_directory(entry_error))
                it.disable_recursion_pending();
        } else if (problem = mount_problem(path, relative); !problem.empty()) {
            return {};
        } else if (!is_link && it->is_directory(entry_error)) {
            // walked into by the iterator, not listed
        } else {
            std::error_code status_error;
            const fs::file_status status = fs::status(path, status_error);
            if (status_error || !fs::is_regular_file(status)) {
                problem =
                    "Cannot move " + relative + " (not a plain file, a link to a folder, or unreadable)" + unchanged;
                return {};
            }
            std::error_code size_error;
            const std::uintmax_t size = fs::file_size(path, size_error);
            if (size_error) {
                problem = "Cannot read " + relative + ": " + size_error.message() + unchanged;
                return {};
            }
            bytes += size;
            files.push_back(relative);
        }
        it.increment(ec);
        if (ec) {
            problem = "Cannot read a folder in " + data_folder + ": " + ec.message() + unchanged;
            return {};
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> parent_folders(const std::vector<std::string>& files)
{
    std::set<std::string> seen;
    std::vector<std::string> folders;
    for (const std::string& file : files) {
        const std::string text = slashed(file);
        for (std::size_t cut = text.rfind('/'); cut != std::string::npos && cut > 0; cut = text.rfind('/', cut - 1)) {
            std::string folder = text.substr(0, cut);
            if (seen.insert(folder).second)
                folders.push_back(folder);
        }
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return folders;
}

} // namespace qxkit::data_folder
