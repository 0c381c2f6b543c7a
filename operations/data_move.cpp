// Moving the player's data folder from the MY DATA FOLDER screen: the confirmation of a proposed
// target, the data-move job and the job that later removes the old copy. The verified move and the
// removal themselves are qxkit::data_folder's.
#include <cstdio>
#include <memory>

#include "datafolder/move.h"
#include "datafolder/remove_old_copy.h"
#include "datafolder/usual_folder.h"
#include "launcher/launcher.h"

namespace sdlfe {

namespace {

const char* const close_game_first = "Close Ferrolance 3 first. Nothing was changed.";

} // namespace

std::string Launcher::data_folder() { return files_game == 1 ? expansion_write_dir() : options.write_dir; }

// The main game and the expansion write their saves into the data folder while they run; a move
// or a removal then would copy or delete a folder that is still changing.
bool Launcher::data_in_use()
{
    for (int game : {0, 1})
        if (running[static_cast<std::size_t>(game)].process != nullptr)
            return true;
    return false;
}

void Launcher::confirm_move(const std::string& target)
{
    const qxkit::data_folder::Game& game = own::data_game();
    qxkit::data_folder::MovePlan plan;
    if (data_in_use())
        plan.problem = close_game_first;
    else
        plan = qxkit::data_folder::check_move(data_folder(), target, usual_data_folder(), game);
    if (!plan.problem.empty()) {
        status_line = plan.problem;
        status_good = false;
        screen = screen_data;
        rebuild_items();
        return;
    }
    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "%.2f GB, %.1f GB free there", static_cast<double>(plan.bytes) / 1e9,
                  static_cast<double>(plan.free) / 1e9);
    move_target = target;
    confirm_words = "Move your data to " + target + "?\n\n" + std::to_string(plan.files) + " files, " + sizes +
                    ". The old copy stays until you choose.";
    confirm_kind = confirm_move_data;
    screen = screen_confirm;
    rebuild_items();
}

void Launcher::start_move()
{
    if (!job_slot_free())
        return;
    if (data_in_use()) {
        status_line = close_game_first;
        status_good = false;
        screen = screen_data;
        rebuild_items();
        return;
    }
    const std::string source = data_folder();
    const std::string target = move_target;
    const std::string usual = usual_data_folder();
    old_data_folder = source;
    auto files = std::make_shared<std::vector<std::string>>();
    moved_files = files;
    new_work(job_move_data)
        .start(job_title_move_data, [source, target, usual, files](const own::ProgressCallback& report) {
            own::Result result;
            qxkit::data_folder::MoveResult moved = qxkit::data_folder::move(
                source, target, usual, own::data_game(), [&report](double fraction, const std::string& detail) {
                    return report(own::Progress{"Copying and checking", fraction, detail});
                });
            *files = moved.files;
            result.ok = moved.moved;
            result.cancelled = moved.canceled;
            if (moved.moved)
                result.message = "Your data is now in " + target + ".";
            else if (moved.canceled)
                result.message = "Stopped. Nothing was changed.";
            else
                result.message = moved.message;
            return result;
        });
    screen = screen_work;
    rebuild_items();
}

own::Job Launcher::old_copy_removal_job(const std::string& old_folder, const std::string& current_folder,
                                        const std::string& usual_folder, const std::vector<std::string>& old_files)
{
    // Built on the main thread when REMOVE THE OLD COPY is pressed: a game still writing its saves
    // refuses the removal before the job touches a file.
    if (data_in_use())
        return [](const own::ProgressCallback&) { return own::Result{false, false, close_game_first, "", {}, ""}; };
    return [old_folder, current_folder, usual_folder, old_files](const own::ProgressCallback&) {
        own::Result result;
        qxkit::data_folder::RemoveResult removed =
            qxkit::data_folder::remove_old_copy(old_folder, current_folder, old_files, usual_folder, own::data_game());
        if (!removed.message.empty()) {
            result.message = removed.message;
            return result;
        }
        result.ok = removed.left.empty();
        result.message = removed.left.empty()
                             ? "The old copy is removed."
                             : std::to_string(removed.left.size()) +
                                   " files of the old copy could not be removed, in " + old_folder + ".";
        return result;
    };
}

} // namespace sdlfe
