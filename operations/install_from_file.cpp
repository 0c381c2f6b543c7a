// INSTALL FROM A DOWNLOADED FILE once its check is done (or ADD ANYWAY was pressed): the zip
// installed into the games folder or the game's own family folder, as a job of kind 8 whose end
// is handled like any other install.
#include <memory>

#include "games/install_file.h"
#include "launcher/launcher.h"
#include "operations/progress_relay.h"

namespace sdlfe {

void Launcher::install_file_go()
{
    if (picked_file.zip.empty() || !job_slot_free())
        return;
    confirm_kind = confirm_none;
    original_game = -1; // the zip tells which game it is
    pending_count = PendingCount{"file", "", ""};
    new_work(job_install);
    install_done = std::make_shared<games::Done>();
    work->start(job_title_install_file, [done = install_done, games_folder = games_dir.folder, zip = picked_file.zip,
                                         digest = file_check ? file_check->digest : std::string(),
                                         family = games_dir.family](const own::ProgressCallback& report) {
        const games::FolderOfGame folder_of = [&family](upgrades::update::Game game) {
            const int i = static_cast<int>(game);
            return i >= 0 && i < game_slots ? family[i] : std::string();
        };
        *done = games::install_file(games_folder, folder_of, zip, digest, progress_relay(report));
        own::Result result;
        result.ok = done->ok;
        result.cancelled = done->canceled;
        result.message = done->text;
        return result;
    });
    screen = screen_work;
    rebuild_items();
}

} // namespace sdlfe
