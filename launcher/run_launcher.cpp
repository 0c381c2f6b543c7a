#include "launcher/run_launcher.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/settings.h"
#include "launcher/assets_folder.h"

namespace sdlfe {

LauncherRun settle_launcher_run(const LauncherOptions& options)
{
    LauncherRun run;
    run.options = options;
    if (!options.window_size_given) {
        run.options.window_width = static_cast<std::int32_t>(setting(setting_index::window_width));
        run.options.window_height = static_cast<std::int32_t>(setting(setting_index::window_height));
    }
    run.check_run = !options.shot_file.empty() || options.hidden;
    return run;
}

LauncherChoice run_launcher(const LauncherOptions& options)
{
    const std::string assets = assets_folder();
    for (const std::string& line : read_launcher_settings(assets, options.write_dir))
        std::printf("fl3: launcher: %s\n", line.c_str());
    LauncherRun run = settle_launcher_run(options);
    return LauncherChoice();
}

} // namespace sdlfe
