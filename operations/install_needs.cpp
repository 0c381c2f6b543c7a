// Before a game that needs other games is installed: the needed games that can be installed now
// are offered in one dialog and queued, those whose check is not in yet are waited for, and the
// game itself is asked where it goes.
#include "catalog/run_games.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "net/game_verdict.h"
#include "operations/download_plans.h"
#include "operations/needs_text.h"
#include "operations/original_steps.h"
#include "platform/environment.h"

namespace sdlfe {

// Decides what has to happen before `game` is installed. It returns true when it has taken over
// the screen, either to wait for a check or to show the needs dialog, and false when nothing
// stands in the way, so the caller goes on. With `get`, only the needed games are to install, not
// the game itself.
bool Launcher::check_needs(int game, bool get)
{
    // These are reset on every call so an earlier question's queue never leaks into this one.
    // needs_state.game stays -1 unless the dialog opens, and next_queued_install does nothing
    // while it is -1.
    needs_state.needed.clear();
    needs_state.game = -1;
    needs_state.ask = get;
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const std::string key = upgrades::update::game_names(which).key;
    std::vector<int> waiting;
    NeedsQuestion question;
    question.name = upgrades::update::catalog_game(which).name;
    question.get = get;
    for (const std::string& needed_key : upgrades::update::catalog_game(which).needs) {
        upgrades::update::Game found{};
        if (!upgrades::update::find_game(needed_key, &found))
            continue;
        const int p = static_cast<int>(found);
        // A needed game counts only when it is missing. It is skipped when it is the game itself,
        // when its program was given at start, or when a program is already known for it.
        if (p == game || program_known[p] || !game_program(p).empty())
            continue;
        switch (game_checks[p].verdict) {
        case upgrades::update::GameCheck::offered:
            needs_state.needed.push_back(p);
            break;
        case upgrades::update::GameCheck::not_judged:
            waiting.push_back(p);
            break;
        default: {
            // check_failed keeps this wording; any other verdict gets the wording of its download
            // offer.
            std::string text = "check the internet connection";
            if (game_checks[p].verdict != upgrades::update::GameCheck::check_failed)
                download_offer_text(text, p);
            const std::string reason = needs_reason(text);
            // Only the first unavailable game's reason reaches the dialog; every one is logged.
            if (question.unavailable.empty())
                question.first_reason = reason;
            log_linef("needs: %s needs %s, which cannot be installed from here now (%s)", key.c_str(),
                      needed_key.c_str(), reason.c_str());
            question.unavailable.push_back(p);
            break;
        }
        }
    }
    // A single pending check defers the whole question. The queue is dropped, and the game and its
    // flag are kept in needs_choice.
    if (!waiting.empty()) {
        needs_state.needed.clear();
        needs_choice.waiting_game = game;
        needs_choice.waiting_flag = get;
        status_line = "Checking " + join_game_titles(waiting) + "...";
        status_good = true;
        log_linef("needs: %s waits for %s's check", key.c_str(), join_game_titles(waiting).c_str());
        rebuild_items();
        return true;
    }
    needs_choice.waiting_game = -1;
    // Nothing to queue and nothing unavailable: no dialog, and the caller carries on.
    if (needs_state.needed.empty() && question.unavailable.empty())
        return false;

    question.queue = needs_state.needed;
    // The size covers all of needs_plan, including the game's own release and the original-files
    // steps, not only the queued games.
    for (const StepPlan& step : needs_plan(game))
        question.bytes += step.expected;
    confirm_words = needs_dialog_text(question);
    confirm_kind = confirm_needs;
    screen = screen_confirm;
    needs_state.game = game;
    status_line.clear();
    log_linef("needs: %s", confirm_words.c_str());
    rebuild_items();
    if (qxkit::env::get("FL3_LAUNCHER_NEEDS_GO"))
        activate(39);
    return true;
}

// Example: needed [3], ask false, and game 5 without a launcher copy gives release 3, then 3's
// original steps if it has no install folder, then release 5 and 5's original steps.
std::vector<StepPlan> Launcher::needs_plan(int game)
{
    std::vector<StepPlan> plan;
    for (const int queued : needs_state.needed) {
        plan.push_back(release_step(queued, upgrades::update::catalog_game(upgrades::update::as_game(queued)).name));
        if (install_folder(queued).empty())
            original_files_steps(queued, &plan);
    }
    if (!needs_state.ask) {
        plan.push_back(release_step(game, upgrades::update::catalog_game(upgrades::update::as_game(game)).name));
        if (!launcher_copy[game])
            original_files_steps(game, &plan);
    }
    return plan;
}

void Launcher::next_queued_install()
{
    // This acts only while the needs dialog is open (needs_state.game set) and no Work holds the
    // job slot.
    if (needs_state.game < 0 || work)
        return;
    const int game = needs_state.game;
    if (needs_state.needed.empty()) {
        // The dialog only named games that cannot be installed now.
        needs_state.game = -1;
        confirm_kind = confirm_none;
        screen = screen_main;
        if (needs_state.ask)
            rebuild_items();
        else
            ask_where_to(game);
        return;
    }
    log_download_plan(upgrades::update::catalog_game(upgrades::update::as_game(game)).name, needs_plan(game));
    // The needed games go first and the game itself goes last, so it installs after what it needs.
    install_queue = needs_state.needed;
    if (!needs_state.ask)
        install_queue.push_back(game);
    needs_state.game = -1;
    needs_state.needed.clear();
    confirm_kind = confirm_none;
    where_to.game = -1;
    run_install_queue();
}

// Opens the folder question, starting from the game's configured folder, which is empty when none
// is set. With FL3_LAUNCHER_GAME_INSTALL set, a non-empty FL3_LAUNCHER_INSTALL_TO is picked as the
// folder before activate runs.
void Launcher::ask_where_to(int game)
{
    where_to.game = game;
    where_to.folder = games_dir.configured[game];
    confirm_kind = confirm_where_to;
    screen = screen_confirm;
    status_line.clear();
    rebuild_items();
    if (!qxkit::env::get("FL3_LAUNCHER_GAME_INSTALL"))
        return;
    if (const auto to = qxkit::env::get("FL3_LAUNCHER_INSTALL_TO"); to && !to->empty())
        picked(pick_game_folder, *to);
    activate(38);
}

} // namespace sdlfe
