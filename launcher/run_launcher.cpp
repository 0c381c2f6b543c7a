/*
 * Prepares and runs one launcher session: logs the launcher settings read from the assets folder,
 * takes the window size from the settings unless one was given, settles the catalog, then runs a
 * Launcher in an inner scope so it is destroyed before the choice is returned.
 */
#include "launcher/run_launcher.h"

#include <string>
#include <vector>

#include "catalog/catalog_cache.h"
#include "catalog/catalog_choice.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "common/version.h"
#include "games/game_presence.h"
#include "games/games_folder.h"
#include "launcher/assets_folder.h"
#include "launcher/launcher.h"

namespace sdlfe {

LauncherRun settle_launcher_run(const LauncherOptions& options)
{
    LauncherRun run;
    run.options = options;
    // Both sides come from the settings only when no size was given in the options.
    if (!options.window_size_given) {
        run.options.window_width = static_cast<std::int32_t>(setting(setting_index::window_width));
        run.options.window_height = static_cast<std::int32_t>(setting(setting_index::window_height));
    }
    // A run that writes a screenshot or stays hidden is a check run; both the catalog choice and
    // the Launcher are told.
    run.check_run = !options.shot_file.empty() || options.hidden;
    return run;
}

LauncherChoice run_launcher(const LauncherOptions& options)
{
    const std::string assets = assets_folder();
    for (const std::string& line : read_launcher_settings(assets, options.write_dir))
        log_line(line);
    LauncherRun run = settle_launcher_run(options);
    const std::string default_games = games::default_games_folder(run.options.hidden);

    CatalogCache cache;
    cache.root = run.options.write_dir;
    cache.version = launcher_version;
    cache.assets = assets_folder();
    cache.presence = game_presence_for(run.options.write_dir, default_games);
    // The catalog is settled before anything else of the run reads the game table.
    choose_catalog(cache, run.check_run);

    LauncherChoice choice;
    {
        Launcher launcher(run.options);
        launcher.catalog_cache = cache;
        launcher.check_run = run.check_run;
        launcher.run(choice);
    }
    return choice;
}

} // namespace sdlfe
