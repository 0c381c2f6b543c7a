#include "games/game_protocol.h"

namespace sdlfe::games::protocol {

// Not inline, and joined through a volatile step, so the compiler never folds the two pieces into
// one literal in the program file.
std::string stamp_marker()
{
    const char* volatile head = stamp_marker_head;
    std::string marker = head;
    marker += stamp_marker_tail;
    return marker;
}

} // namespace sdlfe::games::protocol
