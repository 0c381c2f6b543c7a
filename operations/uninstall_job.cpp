#include "operations/uninstall_job.h"

#include <filesystem>
#include <system_error>

#include "games/to_path.h"
#include "installed/remove_installed.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

const char* const data_kept = " Your pilots, saves, settings and mods are kept.";

// Something lies at the path; a status that cannot be read counts as nothing.
bool something_at(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

// Removes the game-files folder through a name of its own, so that a removal that stops halfway
// never leaves a folder that looks like whole game files.
own::Result remove_files_folder(const UninstallJob& job)
{
    own::Result result;
    std::string folder = job.files_folder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const fs::path files = to_path(folder);
    const fs::path parent = files.parent_path();
    const fs::path removing = parent / files_removing_name;
    std::error_code ignored;
    if (!fs::is_regular_file(files / own_files_marker, ignored) || something_at(removing)) {
        result.message = "The game was removed; its game files were left alone: " + job.files_folder;
        return result;
    }
    std::string error;
    if (!qxkit::fileops::rename(games::text_of(files), games::text_of(removing), error) ||
        !qxkit::fileops::remove_tree(games::text_of(removing), error)) {
        result.message = "The game was removed; its game files could not be (" + error + "): " + job.files_folder;
        return result;
    }
    games::remove_empty_family_folder(games::text_of(parent));
    result.ok = true;
    result.message = job.name + " was uninstalled, with its game files." + data_kept;
    return result;
}

} // namespace

own::Job uninstall_job(UninstallJob job)
{
    return [job = std::move(job)](const own::ProgressCallback& report) {
        // The removal runs to its end whatever CANCEL says: stopping an uninstaller halfway
        // would leave a copy that neither plays nor uninstalls.
        const bool uninstaller = job.plan.kind == games::RemovalPlan::uninstaller && !job.linked.empty();
        (void)report(own::Progress{uninstaller ? "Its uninstaller is running" : "Removing the game", 0.2, ""});
        const upgrades::update::Game game = upgrades::update::as_game(job.game);
        std::string error;
        const bool removed = job.linked.empty() ? games::remove_installed(job.games_folder, game, error)
                                                : games::run_uninstaller(job.linked, game, job.plan, error);
        own::Result result;
        if (!removed) {
            result.message = "Nothing was removed: " + error + ".";
            return result;
        }
        if (job.files_folder.empty()) {
            result.ok = true;
            result.message = job.name + " was uninstalled." + data_kept;
            return result;
        }
        (void)report(own::Progress{"Removing the game files", 0.5, ""});
        return remove_files_folder(job);
    };
}

} // namespace sdlfe
