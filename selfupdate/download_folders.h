// The folders in the private temporary root where the launcher's and the games' release files
// are downloaded; the start-up clean-up removes what earlier runs left in them.
#pragma once

namespace sdlfe::own {

inline constexpr const char* update_download_name = "FL3-Vidarod-update";
inline constexpr const char* games_download_name = "FL3-Vidarod-games";

} // namespace sdlfe::own
