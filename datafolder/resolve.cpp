/*
 * Moves a game's usual folder from the older family folder to the new place at start-up, then
 * re-points configuration that named the old places. After a move, it marks the new folder when it
 * has neither a pointer nor a marker. It leaves a pointer at the old place and rewrites the config
 * files of the new family's game folders. A failed move keeps the older folder in use.
 */
#include "datafolder/resolve.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/portable_mode.h"
#include "common/utf8.h"
#include "datafolder/repoint.h"
#include "kit/folder_copy.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

// Each game folder of the old family that left a pointer behind pairs with its namesake in the
// new family folder.
std::vector<PathPair> moved_pairs(const fs::path& old_family, const fs::path& new_family)
{
    std::vector<PathPair> pairs;
    std::error_code ec;
    for (fs::directory_iterator it(new_family, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_directory(type_ec))
            continue;
        fs::path namesake = old_family / it->path().filename();
        std::error_code pointer_ec;
        // A pair is made only when the old namesake holds a pointer file. A pair whose texts are
        // not valid UTF-8 is dropped.
        if (!fs::exists(namesake / pointer_name, pointer_ec) || pointer_ec)
            continue;
        std::string old_text = namesake.string();
        std::string new_text = it->path().string();
        if (sdlfe::is_valid_utf8(old_text) && sdlfe::is_valid_utf8(new_text))
            pairs.push_back({old_text, new_text});
    }
    return pairs;
}

void repoint_family(const fs::path& new_family, const std::vector<PathPair>& pairs, const Game& game)
{
    std::error_code ec;
    for (fs::directory_iterator it(new_family, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        std::string entry = it->path().string();
        if (!it->is_directory(type_ec) || !sdlfe::is_valid_utf8(entry))
            continue;
        // Config files are looked for in the folder named by the entry's pointer. Each failed
        // rewrite is ignored, so the rest still run.
        std::string data = read_pointer(entry, game).path;
        for (const std::string& name : game.config_files)
            (void)repoint_file((fs::path(data) / name).string(), pairs);
    }
}

} // namespace

std::string resolve(const std::string& usual, const Game& game)
{
    if (sdlfe::portable_mode().active)
        return usual;
    std::string older = qxkit::older_family_folder(usual);
    std::error_code ec;
    if (older.empty() || !is_folder(fs::path(older), ec))
        return usual;

    qxkit::FolderMove move = qxkit::move_folder(older, usual, {pointer_name});
    if (move.status == qxkit::FolderMove::nothing_moved)
        return usual;
    // The data stays at the older place, so that folder is returned for use.
    if (move.status == qxkit::FolderMove::failed) {
        std::fprintf(stderr, "%sthe family folder: %s; %s stays in use\n", game.log_prefix.c_str(),
                     move.message.c_str(), older.c_str());
        return older;
    }

    Pointer pointer = read_pointer(usual, game);
    std::error_code marker_ec;
    // A marker is written only when no pointer came along and none is there already. An error
    // looking for the marker counts as missing.
    if (!pointer.present && (!fs::exists(fs::path(usual) / marker_name, marker_ec) || marker_ec))
        (void)sdlfe::write_text_file(fs::path(usual) / marker_name, marker_text(game));

    // The older folder is recreated when needed so the pointer can be written. It names the moved
    // pointer's path when there was one, else the usual folder.
    fs::create_directories(older, ec);
    (void)sdlfe::write_text_file(fs::path(older) / pointer_name, (pointer.present ? pointer.path : usual) + "\n");

    fs::path new_family = fs::path(usual).parent_path();
    fs::path old_family = fs::path(older).parent_path();
    // Pairs come from both parents, so sibling game folders of the family are re-pointed too.
    repoint_family(new_family, moved_pairs(old_family, new_family), game);

    std::printf("%sthe family folder: %s moved to %s (a pointer left there for earlier versions)\n",
                game.log_prefix.c_str(), older.c_str(), usual.c_str());
    return usual;
}

} // namespace qxkit::data_folder
