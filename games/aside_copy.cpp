/*
 * Deletes a folder by marking it, renaming it to its aside name and removing it there. A stopped
 * deletion is finished later, guided by the marker.
 */
#include "games/aside_copy.h"

#include <system_error>

#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

AsideEnd move_aside_and_delete(const fs::path& folder, const fs::path& aside, std::string& error)
{
    fs::path marker = folder / qxkit::staging_marker_file;
    if (!qxkit::fileops::write_file(text_of(marker), "", error))
        return AsideEnd::not_moved;
    // The marker is written before the rename so the aside folder carries it. When the rename
    // fails, the marker is removed again from the folder that stayed in place.
    if (!qxkit::fileops::rename(text_of(folder), text_of(aside), error)) {
        std::string ignored;
        (void)qxkit::fileops::remove(text_of(marker), ignored);
        return AsideEnd::not_moved;
    }
    return remove_marked_folder(aside, error) ? AsideEnd::gone : AsideEnd::left;
}

void finish_marked_aside(const fs::path& aside)
{
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(aside, ec)) && !ec &&
        fs::is_regular_file(aside / qxkit::staging_marker_file, ec))
        (void)remove_marked_folder(aside);
    drop_empty_folder(aside);
}

} // namespace sdlfe::games
