/*
 * Holds the filter tables offered to dialogs, the callback that writes a dialog's answer into the
 * shared record, and the hooks that decide whether a dialog opens at all. Each dialog gets its own
 * heap copy of the shared owner as userdata, which the callback takes back and frees, so the
 * record lives as long as any dialog can still answer. show_picker asks the unattended hook first;
 * the initializer below points that hook at the hands-off flag before the program's entry runs.
 */
#include "launcher/pickers.h"

#include "common/hands_off.h"

namespace sdlfe {

const SDL_DialogFileFilter copy_filters[4] = {
    {"All files", "*"},
    {"Downloads (.zip .7z .rar)", "zip;7z;rar;tar;gz;tgz;xz"},
    {"Disc and disk images (.iso .cue .adf)", "iso;cue;bin;img;adf;ima;dsk"},
    {"Programs (.exe)", "exe"},
};

const SDL_DialogFileFilter disc_filters[3] = {
    {"All files", "*"},
    {"Downloads (.zip .7z .rar)", "zip;7z;rar;tar;gz;tgz;xz"},
    {"Disc images (.cue .iso)", "cue;iso;bin;img"},
};

const SDL_DialogFileFilter download_filters[1] = {
    {"A game's download (.zip, .dmg, .AppImage)", "*"},
};

void* picker_reference(const std::shared_ptr<PickerAnswer>& answer)
{
    return new std::shared_ptr<PickerAnswer>(answer);
}

void SDLCALL picker_answered(void* userdata, const char* const* files, int /*filter*/)
{
    // Taking the reference over releases it when this call ends, whoever else is gone by then.
    std::unique_ptr<std::shared_ptr<PickerAnswer>> reference(static_cast<std::shared_ptr<PickerAnswer>*>(userdata));
    if (!reference || !*reference)
        return;
    PickerAnswer& answer = **reference;
    std::lock_guard lock(answer.mutex);
    answer.answered = true;
    // Only the first path is kept; a null list and a list whose first entry is null both count as
    // cancelled.
    if (files && files[0])
        answer.path = files[0];
    else
        answer.cancelled = true;
}

namespace pickers_detail {

// Runs before the program's entry: from then on a run without a player opens no dialog.
const bool hooked = [] {
    qxkit::sdl::unattended() = [] { return hands_off(); };
    return true;
}();

} // namespace pickers_detail

} // namespace sdlfe

namespace qxkit::sdl {

bool never_unattended() { return false; }

std::function<bool()>& unattended()
{
    // A function-local static exists from its first use, so the assignment from the initializer in
    // the sdlfe namespace finds it whatever order static objects are built in.
    static std::function<bool()> hook = never_unattended;
    return hook;
}

std::function<void(const PickerAsk&)>& picker_opener()
{
    static std::function<void(const PickerAsk&)> hook = [](const PickerAsk& ask) {
        switch (ask.kind) {
        case 0:
            SDL_ShowOpenFileDialog(ask.callback, ask.userdata, ask.window, ask.filters, ask.nfilters,
                                   ask.default_location, false);
            break;
        case 1:
            SDL_ShowOpenFolderDialog(ask.callback, ask.userdata, ask.window, ask.default_location, false);
            break;
        case 2:
            SDL_ShowSaveFileDialog(ask.callback, ask.userdata, ask.window, ask.filters, ask.nfilters,
                                   ask.default_location);
            break;
        default:
            break;
        }
    };
    return hook;
}

bool show_picker(const PickerAsk& ask)
{
    if (unattended()()) {
        if (ask.callback) {
            // A list holding only its null terminator makes picker_answered mark the request
            // cancelled and free its reference, just as a dialog the player dismissed would.
            const char* none[] = {nullptr};
            ask.callback(ask.userdata, none, -1);
        }
        return false;
    }
    picker_opener()(ask);
    return true;
}

} // namespace qxkit::sdl
