// The private temporary root: the one folder under the system's temporary folder where the
// program keeps its download folders, curl's output files and other temporary files. On a system
// whose temporary folder is shared between users it is this user's own folder, closed to others.
#pragma once

#include <string>

namespace qxkit {

// Answers the root (made when missing), or false with a plain-language reason when it cannot be
// made or something that is not this user's private folder is in its place.
[[nodiscard]] bool private_temp_root(std::string& folder, std::string& reason);

} // namespace qxkit
