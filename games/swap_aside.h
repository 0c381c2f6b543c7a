// The aside folder ".rebuild-old" of a game folder, shared by the swap and the removal: making it
// (only over an empty leftover), the journal of the names a swap moves in, and putting its entries
// back. Every change goes through the file-operations layer, so each step can be crash-tested.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sdlfe::games {

// False with "<.rebuild-old> is in the way" when something other than an empty folder (or one
// holding only its marker and journal) is at the folder's ".rebuild-old": its entries may be all
// that is left of an installed copy.
[[nodiscard]] bool check_aside_folder(const std::filesystem::path& folder, std::string& error);

// Makes the folder's ".rebuild-old" anew, empty and marked. False with the reason of
// `check_aside_folder`, or "<folder> could not be written to" when the marker cannot be written.
[[nodiscard]] bool make_aside_folder(const std::filesystem::path& folder, std::string& error);

// Writes the journal of the names that are about to move into the folder, under a temporary name
// that is then renamed, into its ".rebuild-old".
[[nodiscard]] bool write_moving_in(const std::filesystem::path& folder,
                                   const std::vector<std::filesystem::path>& moving_in, std::string& error);

// The names of the journal in the folder's ".rebuild-old"; names that could not have moved in
// (paths, kept names, the launcher's records and markers) are dropped.
std::vector<std::filesystem::path> read_moving_in(const std::filesystem::path& folder);

// Puts a stopped swap or removal back: removes from the folder the names the journal says moved
// in, then moves the entries of ".rebuild-old" back with "rebuild-game.txt" last, and only when
// everything else came back; ".rebuild-old" is removed only once it holds nothing but its marker.
// False (with the first failure) when something stayed aside; the next recovery goes on from there.
[[nodiscard]] bool put_back_aside(const std::filesystem::path& folder, std::string& error);

} // namespace sdlfe::games
