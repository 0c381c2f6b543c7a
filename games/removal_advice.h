// What a player can do about something a deletion of the launcher's could not remove, told by why
// it stayed.
#pragma once

#include <string>

namespace sdlfe::games {

// The advice that ends a refusal naming an entry that could not go, for `cause`, the reason the
// deletion gave (the system's text, qxkit::fileops::error_text, or qxkit::fileops::other_mount_text):
// closing what holds it for a busy file, removing it with the rights it needs for one the user may
// not delete, unmounting for another file system mounted there, and trying again for anything else.
// Plain words without a full stop, for the caller to put after a colon.
std::string removal_advice(const std::string& cause);

} // namespace sdlfe::games
