// The download folder of original game files, shared with the start-up clean-up, which treats it
// as the launcher's only while its marker file is in it.
#pragma once

#include <string>

namespace sdlfe::games {

inline constexpr const char* originals_download_marker = "rebuild-original-download.txt";

// The folder in the private temporary root; the bare folder name when there is no root.
std::string originals_download_folder();

} // namespace sdlfe::games
