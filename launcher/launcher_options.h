// What the program entry decided about this run, handed to the launcher; and what the launcher
// hands back when it closes. The entry fills the options once; the launcher keeps copies of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace sdlfe {

struct LauncherOptions {
    std::string write_dir;    // the write folder; no trailing '/' unless it is the root
    std::string install;      // "install=" of fl3.cfg: the central game's install folder
    std::string jf_install;   // "jf_install=": the expansion's install folder
    std::string jf_notes;     // "jf_notes=", taken raw
    std::string fl3_notes;    // "fl3_notes=", taken raw
    std::string jf_write_dir; // FL3_JF_WRITE_DIR when set
    std::string fl1_game;     // "fl1_game=": the fl1 game's configured install
    bool fullscreen = false;
    bool sound = true;
    std::int32_t window_width = 1280;
    std::int32_t window_height = 720;
    bool window_size_given = false; // "--window" gave both numbers; otherwise the settings decide
    std::string shot_file;          // picture file of a screenshot run
    std::string first_screen = "main";
    bool fl3_alone = false;
    std::string look_at;
    bool find_files = false;
    bool jf_alone = false;
    bool write_dir_given = false;   // "--write-dir" named a folder
    bool launcher_seen_here = true; // the write folder held a launcher log or version record before this start
    std::string program_folder;
    std::string fl3_program;
    std::string jf_program;
    std::string fl1_program;
    std::string fl1r_program;
    std::string ewk_program;
    std::string ewkrm_program;
    std::vector<std::string> game_args;  // passed on to every game the launcher starts
    std::vector<std::string> start_args; // "--write-dir" and the folder when needed, then game_args
    bool hidden = false;
    bool no_import = false;
    bool play = false;
    bool play_jf = false;
    bool play_fl1 = false;
};

// What the launcher leaves when it closes. The entry drops it: no game is started afterwards.
struct LauncherChoice {
    enum Kind : std::int32_t { nothing = 0, play = 1 };
    Kind kind = nothing;
    std::string folder;           // the install folder of the game to play
    SDL_Window* window = nullptr; // a window handed over, closed by SDL's shut-down
};

} // namespace sdlfe
