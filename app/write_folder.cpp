/*
 * Picks the launcher's write folder and checks that it can be used. choose_write_folder rereads
 * the central game's data-folder pointer for as long as it reports a problem, asking each time
 * whether to try again. It then rejects a folder or base path whose name has bytes of 0x80 or
 * above, unless utf8_process() holds. launcher_seen_in looks for the launcher's own files in that
 * folder.
 */
#include "app/write_folder.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdio>
#include <filesystem>

#include "common/code_pages.h"
#include "common/config.h"
#include "common/portable_mode.h"
#include "datafolder/resolve.h"
#include "selfupdate/version_records.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

const char* const box_title = "Ferrolance 3";

bool has_high_byte(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Shows the problem with "Try again" and "Quit"; true only for "Try again".
bool ask_try_again(const std::string& problem)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Try again"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Quit"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = box_title;
    box.message = problem.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    // Both a box that fails to show and the Escape key (button id 0) count as Quit.
    return SDL_ShowMessageBox(&box, &pressed) && pressed == 1;
}

} // namespace

bool choose_write_folder(std::string& write_dir, bool may_show_box, bool* pass_write_dir)
{
    const std::string usual = usual_folder("Ferrolance 3");
    std::string folder;
    for (;;) {
        // The flag is reset on each pass, so what is reported comes from the last pointer read. In
        // portable mode, or without a usual folder, it stays false.
        bool pass = false;
        std::string problem;
        // Without a usual folder there is no pointer to follow; the run goes on without a write folder.
        if (portable_mode().active || usual.empty()) {
            folder = usual;
        } else {
            qxkit::data_folder::Pointer pointer = qxkit::data_folder::read_pointer(usual, own::data_game());
            folder = pointer.path;
            pass = pointer.present;
            problem = pointer.problem;
        }
        if (pass_write_dir != nullptr)
            *pass_write_dir = pass;
        if (problem.empty())
            break;
        std::fprintf(stderr, "fl3: %s\n", problem.c_str());
        if (!may_show_box || !ask_try_again(problem))
            return false;
    }
    write_dir = folder;
    // When utf8_process() reports true, neither name is checked for high bytes.
    if (utf8_process())
        return true;
    const char* base_path = SDL_GetBasePath();
    std::string base = base_path != nullptr ? base_path : "";
    if (!has_high_byte(base) && !has_high_byte(folder))
        return true;
    std::string message = "This version of Windows cannot use a folder whose name has letters outside plain "
                          "English (it needs Windows 10 version 1903 or later):\n\n" +
                          (has_high_byte(base) ? base : folder);
    std::fprintf(stderr, "fl3: %s\n", message.c_str());
    if (may_show_box)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, box_title, message.c_str(), nullptr);
    return false;
}

bool launcher_seen_in(const std::string& write_dir)
{
    if (write_dir.empty())
        return true;
    std::error_code ec;
    for (const char* name : {"fl3launcher.log", sdlfe::own::launcher_version_file})
        if (fs::exists(fs::path(write_dir) / name, ec) && !ec)
            return true;
    return false;
}

} // namespace sdlfe
