#include "operations/earlier_copy.h"

#include <filesystem>
#include <system_error>

#include "games/to_path.h"
#include "operations/uninstall_job.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

bool same_folder(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// Whether `inner` lies inside `outer`, both resolved as far as they exist (links followed), so
// that an alias of a folder counts as the folder itself.
bool lies_inside(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    if (error)
        return false;
    const fs::path b = fs::weakly_canonical(outer, error);
    if (error)
        return false;
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue; // a trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return ai != a.end();
}

} // namespace

bool remove_earlier_copy(const std::string& made, const std::string& old, const std::string& folder)
{
    if (made.empty() || old.empty())
        return false;
    const fs::path made_path = to_path(made);
    const fs::path folder_path = to_path(folder);
    // The new folder inside the made one, or holding it, would go with it.
    if (!same_folder(to_path(old), made_path) || same_folder(folder_path, made_path) ||
        lies_inside(folder_path, made_path) || lies_inside(made_path, folder_path))
        return false;
    std::error_code error;
    if (!fs::is_regular_file(made_path / own_files_marker, error))
        return false;
    std::string ignored;
    (void)qxkit::fileops::remove_tree(made, ignored);
    return true;
}

} // namespace sdlfe
