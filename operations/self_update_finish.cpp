// The ending of the launcher's own update: the note that lets the new launcher report the update
// once, the status line or UPDATE ALL's entry, and the restart into the new launcher.
#include <string>
#include <utility>

#include "common/log_line.h"
#include "common/process.h"
#include "launcher/launcher.h"
#include "net/release_homes.h"
#include "net/versions.h"
#include "platform/environment.h"
#include "selfupdate/version_records.h"

namespace sdlfe {

void Launcher::finish_self_update(const own::Result& result)
{
    log_linef("update: %s", result.message.c_str());
    // The release the job installed, not the one offered now: a later check may hold a newer one.
    const std::string installed = std::exchange(update_installing, std::string());
    if (result.ok && !installed.empty()) {
        own::UpdateNote note;
        note.from = launcher_version_text();
        note.to = upgrades::update::version_text(installed);
        note.from_first_home = update_from_mirror && !*update_from_mirror;
        own::write_update_note(options.write_dir, note);
    }
    status_line = result.message;
    status_good = result.ok || result.cancelled;
    if (update_all.mode == 2 && update_all.running_entry >= 0) {
        end_update_all_entry(result.ok, result.cancelled, result.message);
    } else {
        renew_update_screen(); // the job's message stays as the status line
        go_to(screen_update);
    }

    if (!result.ok || qxkit::env::get("FL3_UPDATE_NO_RESTART"))
        return;
    // The in-place replacement leaves the new program's path; a started Setup opens the launcher
    // again by itself, so this one only closes.
    const std::string program = update_text ? *update_text : std::string();
    if (!program.empty() && !start_detached(program, {})) {
        status_line = "Installed. Start the Ironmark launcher again.";
        rebuild_items();
        return;
    }
    quit = true;
}

} // namespace sdlfe
