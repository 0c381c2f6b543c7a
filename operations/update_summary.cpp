// What the launcher tells the player once the checks are in: the summary line of CHECK FOR
// UPDATES, the message of a launcher that is offline with no game installed, and the launcher's
// own update notes for the update screen.
#include <utility>

#include "common/join_comma.h"
#include "common/log_line.h"
#include "common/version.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

using upgrades::update::GameCheck;

// Shown only when update_all.offline is set and no game program is found.
constexpr const char* offline_text = "Can't connect to the internet, and no game is installed yet.\n\n"
                                     "Check your connection or firewall, then press CHECK FOR UPDATES to try again.";
constexpr int update_press = 80;
// Width and size used only to wrap notes for the log; update_notes keeps the lines unwrapped.
constexpr int notes_width_px = 500;
constexpr int notes_font_px = 13;

} // namespace

void Launcher::update_summary()
{
    // Runs once all checks are in: it returns while releases_check or self_update_check is
    // pending, and clearing checking_updates makes later calls return at once.
    if (!checking_updates || releases_check || self_update_check)
        return;
    checking_updates = false;
    const int count = upgrades::update::game_count();
    std::vector<std::string> ready;
    std::vector<std::string> failed;
    if (self_update_state == upgrades::update::Verdict::check_failed)
        failed.push_back("the launcher");
    for (int i = 0; i < count; ++i) {
        // The same skip as update_candidate: games whose program is known, or that have no copy,
        // are not reported.
        if (program_known[i] || copies[i].kind == copy_none)
            continue;
        const std::string name = upgrades::update::game_names(upgrades::update::as_game(i)).name;
        if (game_checks[i].verdict == GameCheck::offered)
            ready.push_back(name + " " + upgrades::update::tag_version(game_checks[i].release.tag));
        else if (game_checks[i].verdict == GameCheck::check_failed)
            failed.push_back(name);
    }
    if (update_offer)
        ready.push_back("the Ironmark launcher " + upgrades::update::version_text(update_offer->release.tag));

    // Offers win over failures: with one game ready and another failed, the line lists only the
    // ready one.
    if (!ready.empty()) {
        status_line = "Ready to update: " + join_comma(ready) + ".";
        status_good = true;
    } else if (failed.empty()) {
        status_line = "Everything is up to date.";
        status_good = true;
    } else {
        status_line = "Couldn't check " + join_comma(failed) + ". Check your connection and try again.";
        status_good = false;
    }
    // Called after status_line is set, because it may clear a "Couldn't check" line that the
    // offline message replaces.
    update_offline_message();
    log_linef("updates: %s", status_line.c_str());

    // The list may open only on the main screen with no job and no list shown. The exchange clears
    // open_when_checked even when nothing is offered.
    if (screen == screen_main && !work && update_all.mode == 0) {
        rebuild_items();
        if (std::exchange(update_all.open_when_checked, false) && update_all_count() > 0)
            build_update_all_list();
    }
}

void Launcher::update_offline_message()
{
    bool installed = false;
    // A game counts as installed when its program path is not empty.
    for (int i = 0; i < upgrades::update::game_count(); ++i)
        installed = installed || !game_program(i).empty();
    const std::string message = update_all.offline && !installed ? offline_text : "";
    // Logged only when the message first appears, not on every call.
    if (offline_message.empty() && !message.empty())
        log_line(message);
    offline_message = message;
    // The message says it instead.
    if (!installed && update_all.offline && status_line.rfind("Couldn't check", 0) == 0)
        status_line.clear();
}

void Launcher::build_update_notes()
{
    update_notes.clear();
    if (!update_screen_verdict)
        return;
    const upgrades::update::Verdict& verdict = *update_screen_verdict;
    std::vector<upgrades::update::ReleaseNote> notes =
        upgrades::update::notes_between(verdict.notes, launcher_version, verdict.release.tag);
    if (notes.empty())
        notes.push_back({verdict.release.tag, verdict.release.body});
    for (const upgrades::update::ReleaseNote& note : notes) {
        std::vector<std::string> group;
        // A blank line separates each version's group from the one before.
        if (!update_notes.empty())
            group.emplace_back();
        // Version headings appear only when more than one version's notes are shown.
        if (notes.size() > 1)
            group.push_back("VERSION " + upgrades::update::version_text(note.tag));
        for (const upgrades::update::NoteItem& item : upgrades::update::notes_items(note.body))
            group.push_back(item.text);
        for (const std::string& line : group) {
            update_notes.push_back(line);
            for (const std::string& piece : wrap_to_width(body_text, line, notes_font_px, notes_width_px))
                log_linef("update notes: %s", piece.c_str());
        }
    }
    if (update_notes.empty())
        update_notes.push_back("(No notes with this release.)");
}

void Launcher::renew_update_screen()
{
    // The screen shows the offer as it is now; build_update_notes reads this copy.
    update_screen_verdict = update_offer;
    build_update_notes();
}

void Launcher::open_update_screen()
{
    renew_update_screen();
    status_line.clear();
    go_to(screen_update);
    // When this environment variable is set, the update starts as soon as the screen opens.
    if (qxkit::env::get("FL3_LAUNCHER_UPDATE_GO"))
        activate(update_press);
}

} // namespace sdlfe
