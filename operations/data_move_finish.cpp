// The endings of the data-move job and of the removal of the old copy: after a move the launcher's
// own records follow the data to its new folder, and the player is asked about the old copy.
#include <string>
#include <vector>

#include "common/config.h"
#include "datafolder/repoint.h"
#include "launcher/launcher.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// Every "--write-dir" that has a value gets the new folder as that value; a list without one (a
// trailing "--write-dir" has no value) gets "--write-dir" and the folder at its end, so a game
// started later never looks in the folder the data left.
void point_write_dir(std::vector<std::string>& arguments, const std::string& folder)
{
    bool pointed = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--write-dir") {
            arguments[++i] = folder;
            pointed = true;
        }
    if (!pointed) {
        arguments.push_back("--write-dir");
        arguments.push_back(folder);
    }
}

} // namespace

void Launcher::finish_data_move(const own::Result& result)
{
    if (!result.ok) {
        status_line = result.message;
        status_good = result.cancelled;
        go_to(screen_data);
        return;
    }
    const std::string old_folder = old_data_folder;
    const std::string new_folder = move_target;
    old_data_files = moved_files ? *moved_files : std::vector<std::string>{};

    if (files_game != 1) {
        if (main_install.found)
            main_install.folder = qxkit::data_folder::repoint_path(main_install.folder, old_folder, new_folder);
        options.install = qxkit::data_folder::repoint_path(options.install, old_folder, new_folder);
        fl1_game.files_folder = qxkit::data_folder::repoint_path(fl1_game.files_folder, old_folder, new_folder);
        options.write_dir = new_folder;
        point_write_dir(options.start_args, new_folder);
        collect_main_game_notes();
    } else {
        const std::string in_use = expansion_install.folder;
        const std::string moved = qxkit::data_folder::repoint_path(in_use, old_folder, new_folder);
        if (moved != in_use) {
            expansion_install.folder = moved;
            options.jf_install = moved;
            (void)set_config_value(options.write_dir, "jf_install", moved);
        }
        options.jf_write_dir = new_folder;
        note_expansion_lacks();
    }

    confirm_words = result.message + "\n\nThe old copy is still in " + old_folder + ".\nRemove it? Log files stay there.";
    confirm_kind = confirm_old_copy;
    go_to(screen_confirm);
    if (const auto answer = qxkit::env::get("FL3_LAUNCHER_MOVE_OLD"))
        activate(*answer == "remove" ? 44 : 45);
}

void Launcher::finish_old_copy_removal(const own::Result& result)
{
    status_line = result.message;
    status_good = result.ok;
    own_files_screen = false;
    go_to(screen_main);
}

} // namespace sdlfe
