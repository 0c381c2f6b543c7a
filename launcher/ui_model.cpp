/*
 * Maps an UPDATE ALL state number to its status kind; unlisted numbers fall to "gray".
 */
#include "launcher/ui_model.h"

namespace sdlfe {

const char* status_kind(int state)
{
    switch (state) {
    case 1:
        return "dim";
    case 2:
        return "going";
    case 3:
        return "good";
    case 5:
        return "bad";
    default:
        return "gray";
    }
}

} // namespace sdlfe
