// Input: every pending SDL event of a frame, the keyboard and gamepad navigation, and the scripted
// mouse of automated runs.
#include <cstdio>
#include <sstream>

#include "common/log_line.h"
#include "launcher/design_size.h"
#include "launcher/input.h"
#include "launcher/launcher.h"
#include "platform/environment.h"

namespace sdlfe {

void Launcher::play_hover() { sounds.play(MenuSounds::hover); }

// Moves the keyboard and gamepad focus with wrap-around past disabled items, or presses, or goes
// back; any other step, such as nav_none, does nothing.
void Launcher::navigate(int step)
{
    const int n = static_cast<int>(items.size());
    // Focus wins over hover, and a pointer move clears focus, so navigation after the mouse
    // continues from the hovered item.
    const int at = focus >= 0 ? focus : hover;
    if (step == nav_next || step == nav_previous) {
        if (n <= 0 && at < 0)
            return;
        int position = at;
        if (n > 0) {
            // With nothing focused or hovered, the first move lands on an end: with 3 items, next
            // goes from -1 to 0 and previous from 0 to 2.
            if (position < 0)
                position = step == nav_next ? -1 : 0;
            for (int moves = 0; moves < n; ++moves) {
                // Adding n keeps the left side non-negative, because % of a negative number is
                // negative in C++; from item 0 with step -1 and 4 items it gives 3.
                position = (position + step + n) % n;
                if (items[static_cast<size_t>(position)].enabled)
                    break;
            }
        }
        focus = position;
        if (focus < 0)
            return;
        draw();
        ui.scroll_to_item(focus);
        play_hover();
        return;
    }
    if (step == nav_press) {
        // Presses the focused item, or the hovered one when nothing is focused, only if it is
        // enabled.
        if (at >= 0 && at < n && items[static_cast<size_t>(at)].enabled)
            activate(items[static_cast<size_t>(at)].id);
        return;
    }
    if (step == nav_back) {
        // On the main screen the UPDATE ALL list decides: closed quits, ended closes it, and
        // choosing or running cancels.
        if (screen != screen_main)
            activate(12); // BACK
        else if (update_all.mode == 0)
            activate(3); // QUIT
        else if (update_all.mode == 3)
            activate(83); // CLOSE
        else
            activate(82); // CANCEL
    }
}

void Launcher::handle_event(SDL_Event& event)
{
    // Pointer positions are turned into the renderer's coordinates first, so every hit test below
    // works in those coordinates.
    if (renderer)
        SDL_ConvertEventToRenderCoordinates(renderer, &event);
    if (event.type == SDL_EVENT_QUIT)
        quit = true;
    // Measures how long the file picker took to open: the first focus loss after it was asked for
    // is logged once, in ms.
    if (event.type == SDL_EVENT_WINDOW_FOCUS_LOST && picker.wanted && !picker.focus_logged) {
        picker.focus_logged = true;
        log_linef("the picker took the focus %.0f ms after it was asked for",
                  static_cast<double>(SDL_GetTicksNS() - picker.asked_ns) / 1e6);
    }
    // A game that is starting gets no stray clicks from the launcher.
    for (const RunningGame& slot : running)
        if (slot.process && !slot.first_frame_seen)
            return;
    // While a picker is wanted, every event is dropped here; on the work screen, only a left
    // release acts, pressing whatever item lies under it.
    if (picker.wanted || screen == screen_work) {
        if (screen == screen_work && event.type == SDL_EVENT_MOUSE_BUTTON_UP &&
            event.button.button == SDL_BUTTON_LEFT) {
            draw();
            ui.pointer_move(event.button.x, event.button.y);
            const int under = ui.item_under_pointer();
            if (under >= 0 && under < static_cast<int>(items.size()))
                activate(items[static_cast<size_t>(under)].id);
        }
        return;
    }
    switch (event.type) {
    case SDL_EVENT_DROP_FILE: {
        if (!event.drop.data)
            break;
        const std::string path = event.drop.data;
        bool notes_disc = false;
        // A drop on the notes screen counts only while the notes offer the disc, which only their
        // layout tells (disc_y is negative without it).
        if (screen == screen_notes) {
            NotesLayout layout;
            fit_notes(layout);
            notes_disc = layout.disc_y >= 0;
        }
        const int purpose = drop_purpose(screen, confirm_kind, notes_disc, uninstall_confirm);
        log_linef("dropped: %s%s", path.c_str(), purpose ? "" : " (nothing asked for here)");
        if (purpose)
            picked(purpose, path);
        break;
    }
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        ui.pointer_leave();
        break;
    case SDL_EVENT_MOUSE_MOTION: {
        if (items_changed)
            draw();
        ui.pointer_move(static_cast<float>(static_cast<int>(event.motion.x)),
                        static_cast<float>(static_cast<int>(event.motion.y)));
        const int under = ui.item_under_pointer();
        if (under == hover)
            break;
        // A pointer move clears the keyboard focus; the hover sound plays only on entering an
        // enabled item.
        hover = under;
        focus = -1;
        if (under >= 0 && under < static_cast<int>(items.size()) && items[static_cast<size_t>(under)].enabled)
            play_hover();
        break;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        if (items_changed)
            draw();
        ui.pointer_move(static_cast<float>(static_cast<int>(event.button.x)),
                        static_cast<float>(static_cast<int>(event.button.y)));
        ui.pointer_button(true);
        // A press that starts on no item presses nothing on release, even if the pointer then
        // moves onto an item.
        press_on_nothing = ui.item_under_pointer() < 0;
        break;
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        if (items_changed)
            draw();
        ui.pointer_button(false);
        // The release presses the item hovered now, not the one under the press.
        if (!press_on_nothing && hover >= 0 && hover < static_cast<int>(items.size()) &&
            items[static_cast<size_t>(hover)].enabled)
            activate(items[static_cast<size_t>(hover)].id);
        break;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: {
        const bool key = event.type == SDL_EVENT_KEY_DOWN;
        // On a game page showing WHAT'S NEW, with no uninstall question, Up and Down scroll the
        // notes, while Left and Right still move the focus.
        if (screen == screen_game && page_tab && !uninstall_confirm) {
            const int lines = key ? key_scroll_lines(event.key.key) : gamepad_scroll_lines(event.gbutton.button);
            if (lines != 0) {
                ui.scroll_notes(static_cast<float>(lines));
                break;
            }
        }
        navigate(key ? key_step(event.key.key) : gamepad_step(event.gbutton.button));
        break;
    }
    case SDL_EVENT_MOUSE_WHEEL:
        ui.wheel(event.wheel.y);
        // On the main screen a button held while the list scrolls no longer presses anything.
        press_on_nothing = screen == screen_main;
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
        SDL_OpenGamepad(event.gdevice.which);
        break;
    default:
        break;
    }
}

// Performs one scripted mouse command per call, in order from FL3_LAUNCHER_MOUSE, by pushing SDL
// events that handle_event later meets like real input.
void Launcher::perform_mouse_command()
{
    if (!mouse_script_read) {
        mouse_script_read = true;
        std::istringstream commands(qxkit::env::get_or_empty("FL3_LAUNCHER_MOUSE"));
        std::string command;
        while (std::getline(commands, command, ';'))
            mouse_script.push_back(command);
    }
    if (mouse_script.empty())
        return;
    const std::string command = mouse_script.front();
    mouse_script.erase(mouse_script.begin());
    char word[16] = {};
    float x = 0;
    float y = 0;
    // A command is a word of up to 15 characters and a point "x,y" in design units; "wheel 3"
    // parses as 2 fields, and one without a number is skipped.
    if (std::sscanf(command.c_str(), "%15s %f,%f", word, &x, &y) < 2)
        return;
    int width = design_width;
    int height = design_height;
    if (!window || !SDL_GetWindowSize(window, &width, &height)) {
        width = design_width;
        height = design_height;
    }
    const float scale = design_scale(width, height);
    const int under = ui.item_under_pointer();
    const std::string over = under >= 0 && under < static_cast<int>(items.size())
                                 ? items[static_cast<size_t>(under)].shown_label()
                                 : "nothing";
    log_linef("mouse: %s, over %s", command.c_str(), over.c_str());
    const SDL_WindowID id = window ? SDL_GetWindowID(window) : 0;
    const std::string verb = word;
    if (verb == "wheel") {
        SDL_Event wheel{};
        wheel.type = SDL_EVENT_MOUSE_WHEEL;
        wheel.wheel.windowID = id;
        wheel.wheel.y = x;
        SDL_PushEvent(&wheel);
        return;
    }
    // Every other word, known or not, first moves the pointer; with a scale of 2, point 100,50 is
    // pushed as 200,100.
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.windowID = id;
    motion.motion.x = x * scale;
    motion.motion.y = y * scale;
    SDL_PushEvent(&motion);
    auto push_button = [&](Uint32 type) {
        SDL_Event button{};
        button.type = type;
        button.button.windowID = id;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        button.button.clicks = 1;
        button.button.x = x * scale;
        button.button.y = y * scale;
        SDL_PushEvent(&button);
    };
    // The motion is queued ahead of the buttons, so hover is on the target when the release
    // presses the hovered item; click queues down, then up.
    if (verb == "down" || verb == "click")
        push_button(SDL_EVENT_MOUSE_BUTTON_DOWN);
    if (verb == "up" || verb == "click")
        push_button(SDL_EVENT_MOUSE_BUTTON_UP);
}

} // namespace sdlfe
