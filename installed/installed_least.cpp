// Stand-in bodies of the installed-copies services the launcher's loop calls. The owner of
// installed/ deletes each one as its real body lands.
#include "installed/pick_start.h"

namespace sdlfe::pick_start {

Looks looks() { return {}; }

Start choose(upgrades::update::Game, const Looks&) { return {"", "not worked out yet"}; }

} // namespace sdlfe::pick_start
