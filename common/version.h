// The launcher's own version, as it is shown, logged and compared with release tags.
#pragma once

namespace sdlfe {

inline constexpr const char* launcher_version = "v2.4.1";

} // namespace sdlfe
