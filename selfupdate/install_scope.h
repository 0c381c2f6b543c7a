// Whether this copy of the launcher is the install that its Setup registered, and for whom.
#pragma once

namespace sdlfe::own {

// The identifier under which the launcher's Setup registers its uninstall key; FL3_LAUNCHER_APP_ID
// (when set and not empty) replaces it.
inline constexpr const char* builtin_setup_app_id = "5B0E2C3A-9D41-4F7E-8A36-1C7F0D2E9B54";

// "/CURRENTUSER" or "/ALLUSERS" when the launcher's folder is the install location recorded in
// the Setup's uninstall key of the current user or of the machine; null otherwise (also in a
// portable copy).
const char* setup_install_scope();

} // namespace sdlfe::own
