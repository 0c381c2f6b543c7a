// What may come between PLAY and the start of the main game or the expansion: the game's notes,
// shown once each time they change, and the one-time conversion of the original game's movies,
// which the main game's own program carries out as a setup task.
#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "platform/environment.h"
#include "screens/notes_layout.h"

namespace sdlfe {

bool Launcher::movies_pending()
{
    if (!setup_driven(0, main_install.folder) || options.no_import || qxkit::env::get("FL3_NO_IMPORT"))
        return false;
    if (!asked[0] && !later_asks[0] && status_text[0].empty())
        ask_status(0);
    for (const std::string& entry : status[0].pending)
        if (entry == "movies")
            return true;
    return false;
}

void Launcher::convert_movies(std::function<void()> then)
{
    // The continuation slot may belong to a held conversion.
    if (!job_slot_free())
        return;
    continuation = std::move(then);
    if (setup_driven(0, main_install.folder) && status[0].play > 0) {
        served_work(job_convert_movies, "CONVERTING THE MOVIES", {"--first-run", "movies"}, 0);
        return;
    }
    // A program that cannot convert them does not hold PLAY up.
    std::function<void()> next = std::exchange(continuation, nullptr);
    if (next)
        next();
}

bool Launcher::show_notes_once(const std::vector<std::string>& lines, std::string& stored, const std::string& key)
{
    const std::string sum = notes_checksum(lines);
    if (lines.empty() || sum == stored)
        return false;
    // The stored copy changes first, so a write that fails is not tried again this run.
    stored = sum;
    (void)set_config_value(options.write_dir, key, sum);
    notes_lines = lines;
    log_linef("%s's notes shown", notes_of_expansion ? "Jackal's Fen" : "Ferrolance 3");
    notes_then_start = true;
    status_line.clear();
    screen = screen_notes;
    rebuild_items();
    if (auto_ok) {
        auto_ok = false;
        activate(32);
    }
    return true;
}

} // namespace sdlfe
