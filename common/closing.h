// The program-wide closing flag: true once the launcher is closing. Long waits on any thread
// (curl loops, captured runs) poll it and give up. Written on the main thread only: cleared when
// the Launcher is built, set first thing when it is destroyed.
#pragma once

namespace sdlfe {

void set_closing(bool closing);
bool is_closing();

} // namespace sdlfe
