/*
 * Decides whether a data move lands in the picked folder itself or in a subfolder of it. Two path
 * texts count as the same folder when their normal texts match, or else when the file system says
 * they are one object.
 */
#include "datafolder/move_target.h"

#include <filesystem>
#include <system_error>

#include "datafolder/data_folder.h"
#include "datafolder/repoint.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

bool same_folder(const std::string& a, const std::string& b)
{
    if (normal_text(a) == normal_text(b))
        return true;
    std::error_code error;
    // An error, such as a path that does not exist, counts as not the same folder.
    return fs::equivalent(fs::path(a), fs::path(b), error) && !error;
}

std::string move_target(const std::string& picked, const std::string& usual, const std::string& subfolder)
{
    const fs::path path(picked);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status) || same_folder(picked, usual))
        return picked;
    if (fs::is_directory(status)) {
        if (fs::is_empty(path, error) && !error)
            return picked;
    } else if (fs::is_regular_file(status) && fs::file_size(path, error) == 0 && !error) {
        return picked;
    }
    // symlink_status is used so that a marker which is a dangling link still keeps the move in the
    // picked folder.
    if (fs::exists(fs::symlink_status(path / marker_name, error)))
        return picked;
    return (path / subfolder).string();
}

} // namespace qxkit::data_folder
