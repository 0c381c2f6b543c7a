// The launcher's side of the status protocol: which program is asked with which arguments, at once,
// on a start-up thread or on a detached later thread, and how each answer is taken in.
#include <system_error>
#include <thread>
#include <utility>

#include "common/log_line.h"
#include "common/settings.h"
#include "games/game_key.h"
#include "launcher/launcher.h"
#include "operations/status_limits.h"
#include "platform/own_thread.h"

namespace sdlfe {

namespace {

// The press of a catalog game's PLAY: slot i uses 150 plus i, the same value start_catalog_game
// passes to check_game_again.
constexpr int first_catalog_play_press = 150;

std::string key_of(int game) { return games::game_key(upgrades::update::as_game(game)); }

// A start-up status thread's record; the thread owns it. The three outputs are the game's own
// slots of the incoming answers, which only this thread writes until it is joined.
struct StatusThreadArgs {
    games::StatusAnswer* answer = nullptr;
    bool* answered = nullptr;
    std::string* text = nullptr;
    bool stamped = false;
    std::string program;
    std::vector<std::string> arguments;
};

// The game's incoming slots are reset first. An unstamped program ends with an empty answer,
// not_stamped_text and answered false. A stamped one counts as answered only when query_status
// succeeds within game_status_seconds.
void status_thread(StatusThreadArgs args)
{
    *args.answer = games::StatusAnswer{};
    *args.text = args.stamped ? std::string() : std::string(not_stamped_text);
    *args.answered = args.stamped && games::query_status(args.program, *args.answer, args.arguments,
                                                         status_seconds(setting_index::game_status_seconds), args.text);
}

// A later ask's thread: writes only into its shared record and sets ready last.
void later_ask_thread(std::shared_ptr<Launcher::LaterAsk> ask, bool stamped, int seconds,
                      std::vector<std::string> arguments)
{
    if (stamped)
        ask->answered = games::query_status(ask->program, ask->answer, arguments, seconds, &ask->text);
    else
        ask->text = not_stamped_text;
    // Any failure that left no text, including a query_status that wrote none, reads "no status".
    if (!ask->answered && ask->text.empty())
        ask->text = "no status";
    // collect_later_asks skips a record until this flag is true.
    ask->ready.store(true);
}

} // namespace

bool Launcher::carries_our_stamp(int game)
{
    return may_ask_program(game, game_program(game), copies[game].linked_program, copies[game].linked_version);
}

// A game counts as set up only with an answered status whose files files_in_use accepts; an
// unanswered game never does.
bool Launcher::is_set_up(int game) { return answered[game] && games::files_in_use(status[game]); }

void Launcher::take_fl1_folder()
{
    // When the answer has a setup, the folder is status[2].where if set up and empty otherwise.
    // With no setup in the answer, the fl1_game option is used.
    if (answered[2] && status[2].setup > 0)
        fl1_game.files_folder = is_set_up(2) ? status[2].where : std::string();
    else
        fl1_game.files_folder = options.fl1_game;
}

void Launcher::ask_status(int game)
{
    if (later_asks[game])
        return; // the later answer is taken instead
    // Clearing the flags first means a game without a program ends unasked and without text, so
    // ask_status_if_idle will try it again.
    answered[game] = false;
    asked[game] = false;
    status_text[game].clear();
    const std::string program = game_program(game);
    if (program.empty())
        return;
    status[game] = games::StatusAnswer{};
    if (game == 2 && starting) {
        // The remake is asked once the other games' install folders are known.
        fl1_game.files_folder.clear();
        return;
    }
    const bool stamped = carries_our_stamp(game);
    if (starting) {
        // A thread left from an earlier ask of this game is joined before its slot gets a new one.
        if (status_threads[game].joinable())
            status_threads[game].join();
        StatusThreadArgs args{&status_incoming.answers[game],
                              &status_incoming.answered[game],
                              &status_incoming.texts[game],
                              stamped,
                              program,
                              game_arguments(game)};
        try {
            status_threads[game] = qxkit::own_thread(status_thread, std::move(args));
            return;
        } catch (const std::system_error& error) {
            log_linef("games: %s: no thread for its status (%s): asked at once", key_of(game).c_str(), error.what());
        }
    }
    // This synchronous path runs when not starting, or when no thread could be made during
    // start-up, and it writes the game's status directly.
    std::string error;
    if (stamped) {
        answered[game] = games::query_status(program, status[game], game_arguments(game),
                                             status_seconds(setting_index::game_status_seconds), &error);
    } else {
        answered[game] = false;
        error = not_stamped_text;
    }
    asked[game] = true;
    // A failure without error text becomes "no status", so an asked but unanswered game here
    // always has text.
    if (!answered[game])
        status_text[game] = error.empty() ? "no status" : error;
    if (game == 2)
        take_fl1_folder();
    log_status(game);
}

void Launcher::ask_status_if_idle(int game)
{
    if (!asked[game] && !later_asks[game] && status_text[game].empty())
        ask_status(game);
}

bool Launcher::ask_later(int game, int press, bool checking)
{
    const std::string program = game_program(game);
    if (program.empty())
        return false;
    // A zero press keeps any press already recorded, and checking is only ever set here, never
    // cleared.
    if (press != 0)
        later_press[game] = press;
    if (checking)
        later_checking[game] = true;
    // Returns false only when the game has no program. A second call while an ask is pending just
    // adds its press or checking flag to that ask.
    if (later_asks[game])
        return true; // that ask's answer serves, with the press just recorded
    // The current answer is wiped before the thread starts, so until collection the game reads as
    // unanswered and unasked.
    answered[game] = false;
    status[game] = games::StatusAnswer{};
    status_text[game].clear();
    asked[game] = false;
    if (game == 2)
        fl1_game.files_folder = options.fl1_game;
    const int seconds = status_seconds(setting_index::game_status_press_seconds);
    auto ask = std::make_shared<LaterAsk>();
    ask->program = program;
    const bool stamped = carries_our_stamp(game);
    // later_asks is set before the thread exists, so ask_status returns early for this game and
    // later_asks_pending reports it from now on.
    later_asks[game] = ask;
    log_linef("games: %s: status asked on its own thread (%d s)", key_of(game).c_str(), seconds);
    try {
        // The detached thread keeps its own shared_ptr to the record, so the record lives until
        // both the thread and the launcher drop it.
        qxkit::own_thread(later_ask_thread, ask, stamped, seconds, game_arguments(game)).detach();
    } catch (const std::system_error& error) {
        // No thread: the ask fails like one that got no answer, and the next frame takes it.
        ask->text = std::string("no thread for the ask (") + error.what() + ")";
        ask->ready.store(true);
    }
    return true;
}

bool Launcher::later_asks_pending() const
{
    // A slot counts as pending while it is non-null, which includes a finished ask that has not
    // been collected.
    for (const auto& ask : later_asks)
        if (ask)
            return true;
    return false;
}

void Launcher::collect_later_asks(bool act)
{
    const int count = upgrades::update::game_count();
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<LaterAsk> ask = later_asks[i];
        if (!ask || !ask->ready.load())
            continue;
        // The slot, press and checking flag are cleared before anything else, so the re-ask below
        // or an activate starts from an empty slot.
        later_asks[i].reset();
        const int press = std::exchange(later_press[i], 0);
        const bool checking = std::exchange(later_checking[i], false);
        if (ask->program != game_program(i)) {
            // The copy changed while it was asked: the old program's answer says nothing now.
            ask_later(i, press, checking);
            continue;
        }
        status[i] = ask->answer;
        answered[i] = ask->answered;
        asked[i] = true;
        status_text[i] = answered[i] ? std::string() : ask->text;
        if (i == 2)
            take_fl1_folder();
        log_status(i);
        if (i == 1) {
            locate_expansion();
            note_expansion_lacks();
        } else if (i == 0) {
            locate_main_game();
            collect_main_game_notes();
        }
        // The remake is asked with the install folders of the games it needs, now known.
        if ((i == 0 || i == 1) && answered[i] && fl1_game.known)
            ask_later(2);
        // With act false the answer is still taken in, but no status line, activate or setup
        // follows, and the press just taken is lost.
        if (!act)
            continue;
        if (checking) {
            if (answered[i]) {
                status_line.clear();
            } else {
                status_line = display_name(i) + " did not answer the launcher (see fl3launcher.log).";
                status_good = false;
                log_line(status_line);
            }
        }
        const bool idle = screen == screen_main && !work;
        // A recorded press runs through activate only when answered and idle. An unanswered
        // catalog PLAY press (150 plus i) opens the setup files instead. Any other press is
        // dropped.
        if (answered[i] && press != 0) {
            if (idle)
                activate(press);
        } else if (!answered[i] && press == first_catalog_play_press + i && idle) {
            log_linef("games: %s: its status could not be read again (%s): its setup offered, not started",
                      key_of(i).c_str(), status_text[i].c_str());
            open_kit_files(i, true);
            // open_kit_files may switch to screen_find; the status line is written only if it did
            // not.
            if (screen != screen_find) {
                status_line = display_name(i) + " was not started: its status could not be read (see fl3launcher.log).";
                status_good = false;
            }
        }
        rebuild_items();
    }
}

void Launcher::log_status(int game)
{
    // An unanswered game logs its text in brackets, for example "no answer (no status)".
    const std::string state =
        answered[game] ? games::files_state_name(status[game].files_state) : "no answer (" + status_text[game] + ")";
    log_linef("games: %s: status %s", key_of(game).c_str(), state.c_str());
}

void Launcher::check_game_again(int game, int press)
{
    // ask_later fails only for a game without a program, which is reported as not installed here.
    if (ask_later(game, press, true)) {
        status_line = "Checking " + display_name(game) + "...";
        status_good = true;
        log_line(status_line);
    } else {
        status_line = display_name(game) + " is not installed here.";
        status_good = false;
    }
    rebuild_items();
}

std::string Launcher::display_name(int game)
{
    // Slot 2 has its own display name here instead of the name from game_names.
    if (game == 2)
        return "Ferrolance 1 Remake";
    return upgrades::update::game_names(upgrades::update::as_game(game)).name;
}

} // namespace sdlfe
