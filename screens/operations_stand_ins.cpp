// Stand-ins for two lookups of the game operations that the screens call, until the operations'
// own bodies land (then this file goes).
#include "datafolder/usual_folder.h"
#include "launcher/launcher.h"

namespace sdlfe {

std::string expansion_usual_folder() { return usual_folder("Jackal's Fen"); }

std::string& Launcher::game_program(int game)
{
    switch (game) {
    case 0:
        return options.fl3_program;
    case 1:
        return options.jf_program;
    case 2:
        return options.fl1_program;
    case 3:
        return options.fl1r_program;
    case 4:
        return options.ewk_program;
    case 5:
        return options.ewkrm_program;
    default:
        return program_paths[static_cast<size_t>(game)];
    }
}

} // namespace sdlfe
