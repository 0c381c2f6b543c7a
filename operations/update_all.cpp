// UPDATE ALL: one list of every game with a newer release and the launcher itself, run one job
// after another (the games first, the launcher last because its update restarts it), with a
// state text per entry and a logged summary.
#include "catalog/run_games.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "net/release_homes.h"
#include "net/versions.h"
#include "operations/update_all_texts.h"
#include "selfupdate/update_asset.h"

namespace sdlfe {

namespace {

// The name shown for the entry built from update_offer, which is the only entry that has no game
// number set here.
const char* const launcher_entry_name = "Ironmark launcher";

// The step name the job meter knows the entry by: "launcher" for a negative game, otherwise
// "game:" plus the game's key. plan_update_all plans the launcher step under the same "launcher"
// name, so the two names must stay equal.
std::string step_name(const Launcher::UpdateAllEntry& entry)
{
    if (entry.game < 0)
        return "launcher";
    return std::string("game:") + upgrades::update::game_names(upgrades::update::as_game(entry.game)).key;
}

} // namespace

// A game is a candidate only when its program is not known, a copy of it exists and its last check
// offered a newer release. update_all_count and build_update_all_list both use this test, so the
// count and the list agree.
bool Launcher::update_candidate(int game)
{
    return !program_known[game] && copies[game].kind != copy_none &&
           game_checks[game].verdict == upgrades::update::GameCheck::offered;
}

// Counts one for a launcher offer plus one for each candidate game; two candidate games and a
// launcher offer give 3.
int Launcher::update_all_count()
{
    int count = update_offer ? 1 : 0;
    for (int i = 0; i < upgrades::update::game_count(); ++i)
        count += update_candidate(i) ? 1 : 0;
    return count;
}

void Launcher::build_update_all_list()
{
    // The list is built anew on each call, so entries from an earlier run are dropped.
    update_all.entries.clear();
    for (int i = 0; i < upgrades::update::game_count(); ++i) {
        if (!update_candidate(i))
            continue;
        UpdateAllEntry entry;
        entry.game = i;
        entry.name = upgrades::update::game_names(upgrades::update::as_game(i)).name;
        entry.installed = upgrades::update::tag_version(installed_version(i));
        entry.offered = upgrades::update::tag_version(game_checks[i].release.tag);
        // A running game can't be updated, so its entry starts unticked. plan_update_all also
        // leaves running entries out, whatever their tick says.
        entry.running = running[i].process != nullptr;
        entry.ticked = !entry.running;
        update_all.entries.push_back(entry);
    }
    // The launcher entry is pushed after every game. step_update_all works in list order, and the
    // launcher's update restarts it, so it has to come last.
    if (update_offer) {
        UpdateAllEntry entry;
        entry.name = launcher_entry_name;
        const std::string own = launcher_version_text();
        // Keeps only the text before the first '-': "1.4.0-beta" shows as "1.4.0". With no '-',
        // find returns npos and the whole text stays.
        entry.installed = own.substr(0, own.find('-'));
        entry.offered = upgrades::update::version_text(update_offer->release.tag);
        entry.ticked = true;
        update_all.entries.push_back(entry);
    }
    // With nothing to update, a fresh check runs instead of showing an empty list.
    if (update_all.entries.empty()) {
        check_for_updates();
        return;
    }
    // Mode 1 means the list is shown for ticking. plan_update_all moves it to 2 and
    // step_update_all to 3, and update_summary treats 0 as no list.
    update_all.mode = 1;
    update_all.launcher_update_pressed = false;
    update_all.running_entry = -1;
    for (const UpdateAllEntry& entry : update_all.entries)
        log_linef("update all: %s %s%s", entry.name.c_str(), entry.offered.c_str(),
                  entry.running ? " (running: can't be ticked)" : "");
    rebuild_items();
}

// Returns the expected download size: a game's comes from its planned release step, the launcher's
// from its update asset. It is 0 with no offer or no asset, and at_work_text then shows plain
// "downloading".
std::uint64_t Launcher::update_all_size(const UpdateAllEntry& entry)
{
    if (entry.game >= 0)
        return release_step(entry.game, "").expected;
    const upgrades::update::Asset* asset = update_offer ? own::update_asset(update_offer->release) : nullptr;
    return asset != nullptr ? asset->size : 0;
}

std::string Launcher::update_all_entry_text(const UpdateAllEntry& entry)
{
    switch (entry.state) {
    case entry_not_started:
        if (entry.running)
            return "running: close it to update";
        return entry.game < 0 ? "last: it restarts" : "";
    case entry_waiting:
        // In mode 3 the run has ended, so an entry still waiting is the launcher entry that the
        // loop stopped at.
        return update_all.mode == 3 ? "not yet: it restarts" : "waiting";
    case entry_at_work:
        // Reads the running job's phase and received bytes through their atomics; before a job
        // exists the text is "starting".
        return work ? at_work_text(true, work->phase.load(), work->received.load(), update_all_size(entry))
                    : at_work_text(false, 0, 0, 0);
    case entry_done:
        return "done";
    case entry_skipped:
        return "skipped: " + entry.why;
    case entry_failed:
        return "failed: " + entry.why;
    // Covers entry_left_out: a running game reads as skipped, an unticked one as left for now.
    default:
        return entry.running ? "skipped: it's running" : "left for now";
    }
}

void Launcher::plan_update_all()
{
    // Acts only from the ticking list and only while no job runs.
    if (update_all.mode != 1 || work)
        return;
    std::vector<StepPlan> plan;
    for (UpdateAllEntry& entry : update_all.entries) {
        // Every entry's state is set again here from its tick, so planning starts from the ticks
        // each time.
        entry.state = entry.ticked && !entry.running ? entry_waiting : entry_left_out;
        if (entry.state != entry_waiting)
            continue;
        if (entry.game >= 0)
            plan.push_back(release_step(entry.game, entry.name));
        else if (update_offer)
            plan.push_back(StepPlan{"launcher", "the launcher", update_all_size(entry), false});
    }
    // With nothing ticked, the list stays in mode 1.
    if (plan.empty())
        return;
    update_all.mode = 2;
    // The launcher's own update plans its meter itself when it runs alone.
    if (plan.size() > 1 || plan.front().name != "launcher")
        log_download_plan("Updates", plan);
    step_update_all();
}

void Launcher::leave_out_update_step(const UpdateAllEntry& entry)
{
    const std::string name = step_name(entry);
    if (job_meter && job_meter->has_step(name))
        job_meter->leave_out(name, entry.why);
}

// Starts the first waiting entry in list order and returns while its job runs;
// end_update_all_entry calls this again when that job ends. If no entry starts, the run ends in
// mode 3 with a logged summary.
void Launcher::step_update_all()
{
    for (size_t i = 0; i < update_all.entries.size(); ++i) {
        UpdateAllEntry& entry = update_all.entries[i];
        if (entry.state != entry_waiting)
            continue;
        if (entry.game >= 0) {
            const int g = entry.game;
            // Checked again at the start, because the game may have been launched, or its check
            // changed, after the list was built.
            if (running[g].process || game_checks[g].verdict != upgrades::update::GameCheck::offered) {
                entry.state = entry_skipped;
                entry.why = running[g].process ? "it's running" : "it's up to date already";
                leave_out_update_step(entry);
                log_linef("update all: %s %s: %s", entry.name.c_str(), entry.offered.c_str(),
                          update_all_entry_text(entry).c_str());
                continue;
            }
            entry.state = entry_at_work;
            update_all.running_entry = static_cast<int>(i);
            log_linef("update all: %s %s: at work", entry.name.c_str(), entry.offered.c_str());
            install_game_now(g);
        } else {
            bool failed = false;
            // Since the launcher entry is last, every game before it has ended by now, so a single
            // scan finds any failure.
            for (const UpdateAllEntry& other : update_all.entries)
                failed = failed || other.state == entry_failed;
            // A failed game keeps the restart away until the player asks for it.
            if ((failed && !update_all.launcher_update_pressed) || !update_offer)
                break;
            entry.state = entry_at_work;
            update_all.running_entry = static_cast<int>(i);
            log_linef("update all: %s %s: at work", entry.name.c_str(), entry.offered.c_str());
            // The update screen is renewed from update_offer before the press, so the job uses the
            // current offer.
            renew_update_screen();
            // The same press value, 80, that open_update_screen activates as update_press.
            activate(80);
        }
        // The entry's state is read again: the job may not have started.
        UpdateAllEntry& started = update_all.entries[i];
        // A job in work means the entry really started, so the loop waits for it.
        if (work) {
            rebuild_items();
            return;
        }
        // With no job, the entry fails at once and the loop goes on to the next waiting entry.
        started.state = entry_failed;
        started.why = "it could not start";
        update_all.running_entry = -1;
        if (started.game >= 0)
            leave_out_update_step(started);
    }
    update_all.mode = 3;
    update_all.running_entry = -1;
    std::string summary;
    for (const UpdateAllEntry& entry : update_all.entries)
        summary +=
            (summary.empty() ? "" : "; ") + entry.name + " " + entry.offered + ": " + update_all_entry_text(entry);
    log_linef("update all: ended: %s", summary.c_str());
    rebuild_items();
}

void Launcher::end_update_all_entry(bool ok, bool canceled, const std::string& message)
{
    const int index = update_all.running_entry;
    // A missing or stale index, for example when no update-all entry was running, does nothing.
    if (index < 0 || static_cast<size_t>(index) >= update_all.entries.size())
        return;
    update_all.running_entry = -1;
    UpdateAllEntry& entry = update_all.entries[static_cast<size_t>(index)];
    const std::string reason = failure_reason(message);
    // Success gives done, a cancel gives skipped, and anything else gives failed. The reason comes
    // from the message: "Disk full." becomes "disk full", and an empty one becomes "it did not
    // finish".
    entry.state = ok ? entry_done : canceled ? entry_skipped : entry_failed;
    entry.why = ok ? "" : canceled ? "canceled" : reason.empty() ? "it did not finish" : reason;
    log_linef("update all: %s %s: %s", entry.name.c_str(), entry.offered.c_str(), update_all_entry_text(entry).c_str());
    if (!ok)
        leave_out_update_step(entry);
    // A cancel skips every entry still waiting, so the step call below ends the run.
    if (canceled) {
        for (UpdateAllEntry& other : update_all.entries)
            if (other.state == entry_waiting) {
                other.state = entry_skipped;
                other.why = "canceled";
            }
    }
    step_update_all();
}

} // namespace sdlfe
