// Deleting a launcher copy's whole folder through an aside name ("." + name + ".old"), as the
// removal of a sub-folder copy and the retiring of an older copy do. The folder is marked with
// ".rebuild-staging" before it moves, so an aside folder whose deletion stopped is told apart from
// a copy that a carry-over moved aside (which must come back) and is finished instead.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe::games {

enum class AsideEnd {
    not_moved, // the folder could not be marked or moved aside: nothing changed
    gone,      // moved aside and deleted
    left,      // moved aside; some of it could not be deleted yet and stays marked
};

// `error` holds the system's text for the failure when the answer is not `gone`.
AsideEnd move_aside_and_delete(const std::filesystem::path& folder, const std::filesystem::path& aside,
                               std::string& error);

// Finishes the deletion of an aside folder that carries the marker; removes an empty one.
void finish_marked_aside(const std::filesystem::path& aside);

} // namespace sdlfe::games
