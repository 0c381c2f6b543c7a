// The platform's file and folder dialogs. A press records a request in the Launcher; the main
// loop shows one notice frame, then asks for the dialog, which answers later through a callback
// on whatever thread the platform uses. In runs without a player no dialog opens: every request
// is answered at once as cancelled.
#pragma once

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_video.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace sdlfe {

// The one record shared with the dialog callback; the four fields below the mutex are read and
// written only under it. It lives in a shared owner: the Launcher holds one reference and each
// dialog asked for holds another until its callback has run, so a callback that comes after the
// Launcher is gone still writes into a live record.
struct PickerAnswer {
    std::mutex mutex;
    int what = 0; // the purpose of the request
    std::string path;
    bool answered = false;
    bool cancelled = false;
};

// The purposes of the requests.
enum PickPurpose : int {
    pick_copy = 11,        // a copy of the game to look at
    pick_disc = 20,        // ADD FROM MY DISC
    pick_game_folder = 37, // where a game goes
    pick_data_target = 41, // where the player's data moves
    pick_download = 130,   // a game's downloaded zip to install
    pick_link = 180,       // an installed copy to link
};

// The file types offered, as static data of the program.
extern const SDL_DialogFileFilter copy_filters[4];
extern const SDL_DialogFileFilter disc_filters[3];
extern const SDL_DialogFileFilter download_filters[1];

// The userdata for one dialog: a new reference to the answer that picker_answered releases.
void* picker_reference(const std::shared_ptr<PickerAnswer>& answer);

// The dialog callback. userdata comes from picker_reference; only the first path counts; no
// list (an error) or an empty one (the player cancelled) answers cancelled.
void SDLCALL picker_answered(void* userdata, const char* const* files, int filter);

} // namespace sdlfe

namespace qxkit::sdl {

// One dialog request. kind: 0 open a file, 1 open a folder, 2 save a file.
struct PickerAsk {
    int kind = 0;
    SDL_DialogFileCallback callback = nullptr;
    void* userdata = nullptr;
    SDL_Window* window = nullptr;
    const SDL_DialogFileFilter* filters = nullptr;
    int nfilters = 0;
    const char* default_location = nullptr;
};

// Whether no player is at the computer. Initially never; the program replaces it before its
// entry runs with the hands-off flag. Set before any thread starts, only read afterwards.
std::function<bool()>& unattended();
bool never_unattended();
// Opens the platform's dialog for a request (SDL's dialog functions); tests may replace it.
std::function<void(const PickerAsk&)>& picker_opener();

// Unattended: the callback (when set) answers at once with an empty list, and false comes back.
// Otherwise the opener is asked and true comes back.
bool show_picker(const PickerAsk& ask);

} // namespace qxkit::sdl
