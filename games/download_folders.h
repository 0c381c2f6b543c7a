// The launcher's download folders in the temporary folder. On a system whose temporary folder is
// shared between users they lie inside this user's private root (platform/temp_root.h), so no
// other user can read a download or slip a link into its place.
#pragma once

#include <string>

namespace sdlfe::games {

// Release files of games, original game files (with their marker), the launcher's own updates.
inline constexpr const char* games_download_folder_name = "FL3-Vidarod-games";
inline constexpr const char* originals_download_folder_name = "FL3-Vidarod-originals";
inline constexpr const char* update_download_folder_name = "FL3-Vidarod-update";

// The folder `name` inside the private temporary root, as UTF-8 text; the root is made when
// missing, the folder itself is not. False with the reason when the root cannot be had.
[[nodiscard]] bool temporary_folder(const std::string& name, std::string& folder, std::string& reason);

} // namespace sdlfe::games
