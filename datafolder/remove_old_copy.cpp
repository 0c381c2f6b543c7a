#include "datafolder/remove_old_copy.h"

#include <filesystem>
#include <system_error>

#include "datafolder/move.h"
#include "datafolder/move_target.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

const char* const kept = ", so the old copy was kept.";

fs::path inside(const std::string& folder, const std::string& relative)
{
    return fs::path(folder) / fs::path(relative);
}

bool is_there(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

void remove_if_empty(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)) || ec || !fs::is_empty(folder, ec) || ec)
        return;
    std::string ignored;
    (void)fileops::remove(folder.string(), ignored);
}

bool none_there(const std::string& old_folder, const std::vector<std::string>& files)
{
    for (const std::string& relative : files)
        if (is_there(inside(old_folder, relative)))
            return false;
    return true;
}

// The list's folders, deepest first, then the old folder itself, each only when empty.
void remove_empty_folders(const std::string& old_folder, const std::vector<std::string>& files)
{
    for (const std::string& folder : parent_folders(files))
        remove_if_empty(inside(old_folder, folder));
    remove_if_empty(fs::path(old_folder));
}

} // namespace

RemoveResult remove_old_copy(const std::string& old_folder, const std::string& new_folder,
                             const std::vector<std::string>& files, const std::string& usual, const Game& game)
{
    RemoveResult result;
    const Pointer pointer = read_pointer(usual, game);
    if (!pointer.problem.empty() || !same_folder(pointer.path, new_folder) || same_folder(old_folder, new_folder)) {
        result.message = std::string("Your data folder is not the new one") + kept;
        return result;
    }
    const bool old_is_usual = same_folder(old_folder, usual);
    if (!old_is_usual && !is_there(inside(old_folder, marker_name))) {
        // The marker goes only after every file of the list did: an unmarked folder that holds none
        // of them is a removal stopped before its last step, which takes nothing but empty folders.
        if (none_there(old_folder, files)) {
            remove_empty_folders(old_folder, files);
            return result;
        }
        result.message = std::string("That folder is not marked as ours") + kept;
        return result;
    }
    for (const std::string& relative : files) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(inside(new_folder, relative), ec)) || ec) {
            result.message = "The new copy lacks " + relative + kept;
            return result;
        }
    }
    // A listed file that now lies on another mount than the old folder (a folder bound or a drive
    // mounted there after the move) is not the old copy's: it stays and counts as left, and so does
    // one whose place cannot be looked at, or every file when the old folder's cannot.
    fileops::Place old_place;
    std::string error;
    const fileops::Found old_found = fileops::place_of(old_folder, fileops::Links::followed, old_place, error);
    for (const std::string& relative : files) {
        const fs::path path = inside(old_folder, relative);
        fileops::Place place;
        const fileops::Found found = fileops::place_of(path.string(), fileops::Links::not_followed, place, error);
        if (found == fileops::Found::nothing)
            continue;
        if (old_found != fileops::Found::folder || found == fileops::Found::unknown ||
            fileops::other_mount(place, found == fileops::Found::folder, old_place)) {
            result.left.push_back(relative);
            continue;
        }
        if (fileops::remove(path.string(), error) && !is_there(path))
            ++result.removed;
        else
            result.left.push_back(relative);
    }
    for (const std::string& folder : parent_folders(files))
        remove_if_empty(inside(old_folder, folder));
    if (!old_is_usual && is_there(inside(old_folder, marker_name)) && result.left.empty()) {
        std::string ignored;
        (void)fileops::remove(inside(old_folder, marker_name).string(), ignored);
        remove_if_empty(fs::path(old_folder));
    }
    return result;
}

} // namespace qxkit::data_folder
