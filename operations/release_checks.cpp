// The three background checks as the launcher runs them: the games' releases check, its own update
// check and the catalog fetch; the kept release notes of every game; CHECK FOR UPDATES.
#include <SDL3/SDL_timer.h>

#include <bitset>
#include <system_error>
#include <thread>
#include <utility>

#include "catalog/catalog_choice.h"
#include "catalog/catalog_fetch.h"
#include "common/hands_off.h"
#include "common/log_line.h"
#include "common/version.h"
#include "games/game_key.h"
#include "games/install_release.h"
#include "launcher/launcher.h"
#include "net/release_homes.h"
#include "net/versions.h"
#include "operations/check_rules.h"
#include "operations/game_keys.h"
#include "operations/whats_new_cache.h"
#include "platform/environment.h"
#include "platform/own_thread.h"

namespace sdlfe {

namespace {

using upgrades::update::CatalogGame;
using upgrades::update::GameCheck;

// Written into every game's check text when a check run skips the releases check, so each check
// holds a reason rather than nothing.
constexpr const char* not_asked_text = "not asked in a check run";

std::string key_of(int game) { return games::game_key(upgrades::update::as_game(game)); }

// What the releases check thread needs, copied on the main thread; the thread owns it.
struct ReleasesCheckArgs {
    // Points into the launcher's releases_check. The thread fills its checks first and stores done
    // last.
    Launcher::ReleasesCheck* holder = nullptr;
    std::vector<std::string> installed;
    // Bit i tells whether game i is checked; an unasked game keeps its default check.
    std::bitset<game_slots> asked;
};

void releases_check_thread(ReleasesCheckArgs args)
{
    for (std::size_t i = 0; i < args.installed.size(); ++i)
        if (args.asked[i])
            args.holder->checks[i] =
                games::check_releases(upgrades::update::as_game(static_cast<int>(i)), args.installed[i]);
    // Stored after every asked check is written, so done being true means all of them can be read.
    args.holder->done.store(true);
}

void self_update_check_thread(Launcher::SelfUpdateCheck* holder, std::vector<upgrades::update::CatalogHome> homes)
{
    // The verdict is written before done is set, the same hand-off the releases check uses.
    holder->verdict = check_launcher_update(launcher_version, homes);
    holder->done.store(true);
}

void catalog_thread(std::atomic<bool>* newer, std::atomic<bool>* done, CatalogCache cache, bool local_only)
{
    // Both atomics belong to the launcher's catalog_fetch, and newer holds fetch_catalog's answer
    // before done is set.
    newer->store(fetch_catalog(cache, local_only));
    done->store(true);
}

} // namespace

std::string Launcher::whats_new_folder() { return whats_new_folder_in(options.write_dir); }

bool Launcher::releases_asked(int game)
{
    if (program_known[game])
        return false;
    // A game the catalog took back is asked only while a copy of it is here.
    return upgrades::update::catalog_game(upgrades::update::as_game(game)).state != CatalogGame::State::removed ||
           !game_program(game).empty();
}

void Launcher::start_releases_check()
{
    const int count = upgrades::update::game_count();
    // The notes cache is read only on the first call; later checks refresh the notes through
    // save_release_notes.
    if (!notes_loaded) {
        notes_loaded = true;
        const std::string folder = whats_new_folder();
        for (int i = 0; i < count; ++i)
            if (plain_key_or_log(key_of(i), "its release notes"))
                (void)read_notes_cache(folder, key_of(i), release_notes[i]);
    }

    // A check run stays off the network unless FL3_GAMES_API is set or live_check() allows it. In
    // that case every game gets a failed check carrying not_asked_text.
    if (check_run && !qxkit::env::get("FL3_GAMES_API") && !live_check()) {
        for (GameCheck& check : game_checks) {
            check.verdict = GameCheck::check_failed;
            check.text = not_asked_text;
        }
        log_line("games: not asked in a check run");
        // FL3_LAUNCHER_OFFLINE also marks UPDATE ALL as offline.
        if (qxkit::env::get("FL3_LAUNCHER_OFFLINE")) {
            update_all.offline = true;
            update_offline_message();
            log_line("offline: only the installed games listed");
        }
        return;
    }

    // With a screenshot file set, each asked game is checked here on the main thread, blocking
    // until all answers are in. No thread is started.
    if (!options.shot_file.empty()) {
        // A screenshot shows one moment: the check answers before the picture is taken.
        for (int i = 0; i < count; ++i) {
            if (!releases_asked(i))
                continue;
            GameCheck result = games::check_releases(upgrades::update::as_game(i), installed_version(i));
            game_checks[i] = result;
            // save_release_notes writes the cache only when these notes differ from the kept ones.
            save_release_notes(i, result.notes);
        }
        return;
    }

    releases_check.reset(); // joins an earlier check's thread
    releases_check = std::make_unique<ReleasesCheck>();
    ReleasesCheckArgs args;
    args.holder = releases_check.get();
    // Installed versions and asked bits are gathered on the main thread, so the thread reads no
    // launcher state except its holder.
    for (int i = 0; i < count; ++i) {
        args.installed.push_back(installed_version(i));
        args.asked[i] = releases_asked(i);
    }
    try {
        releases_check->thread = qxkit::own_thread(releases_check_thread, std::move(args));
    } catch (const std::system_error& error) {
        // Taken like a check that failed for every game.
        log_linef("games: no thread for the releases check (%s)", error.what());
        // Only asked games are marked failed; the others keep their default check, just as the
        // thread would leave them.
        for (int i = 0; i < count; ++i)
            if (releases_asked(i))
                releases_check->checks[i].verdict = GameCheck::check_failed;
        // Setting done lets these failures be taken like a finished check.
        releases_check->done.store(true);
    }
}

void Launcher::start_self_update_check()
{
    // This follows the same check-run rule as the releases check, with FL3_UPDATE_API as the
    // override. Nothing is stored, so the update state keeps what it held.
    if (check_run && !qxkit::env::get("FL3_UPDATE_API") && !live_check()) {
        log_line("update check at the start: not asked in a check run");
        return;
    }
    // A screenshot run checks synchronously and takes the verdict at once.
    if (!options.shot_file.empty()) {
        take_self_update_verdict(check_launcher_update(launcher_version, upgrades::update::homes()));
        return;
    }
    self_update_check.reset();
    self_update_check = std::make_unique<SelfUpdateCheck>();
    try {
        self_update_check->thread =
            qxkit::own_thread(self_update_check_thread, self_update_check.get(), upgrades::update::homes());
    } catch (const std::system_error& error) {
        log_linef("update: no thread for the check (%s)", error.what());
        self_update_check->done.store(true); // its verdict stays "the check failed"
    }
}

void Launcher::take_self_update_verdict(upgrades::update::Verdict verdict)
{
    self_update_state = verdict.state;
    self_update_text = verdict.text;
    log_linef("update%s: %s", checking_updates ? "" : " check at the start", verdict.text.c_str());
    if (verdict.state == upgrades::update::Verdict::update_offered) {
        // The version text is read first, since verdict is moved from on the next line.
        const std::string version = upgrades::update::version_text(verdict.release.tag);
        update_offer = std::make_shared<upgrades::update::Verdict>(std::move(verdict));
        log_linef("UPDATE AVAILABLE %s (in UPDATE ALL, bottom left)", version.c_str());
    }
}

void Launcher::refetch_catalog(const std::string& reason)
{
    bool local_only = false;
    // Nothing starts while a fetch runs, without a cache root, or when may_fetch_catalog refuses.
    // local_only holds what it is after that call, and that value goes to the thread.
    if (catalog_fetch.running || catalog_cache.root.empty() || !may_fetch_catalog(check_run, local_only))
        return;
    // The next timed fetch moves a full interval past now, even when CHECK FOR UPDATES asked for
    // this one.
    next_catalog_fetch = SDL_GetTicks() + catalog_fetch_interval_ms();
    catalog_fetch.running = true;
    // Both flags are cleared before the thread starts, so the last fetch's values are never read
    // as this one's.
    catalog_fetch.done.store(false);
    catalog_fetch.newer.store(false);
    log_linef("catalog: fetched again (%s)", reason.c_str());
    try {
        catalog_fetch.thread =
            qxkit::own_thread(catalog_thread, &catalog_fetch.newer, &catalog_fetch.done, catalog_cache, local_only);
    } catch (const std::system_error& error) {
        log_linef("catalog: no thread for the fetch (%s)", error.what());
        // Done is set with newer still false, so a thread that could not start reads as a fetch
        // that found nothing newer.
        catalog_fetch.done.store(true);
    }
}

void Launcher::check_for_updates()
{
    // Ignored while a CHECK FOR UPDATES is under way or while any job holds work.
    if (checking_updates || work)
        return;
    checking_updates = true;
    refetch_catalog("CHECK FOR UPDATES");
    status_line = "Checking for updates...";
    status_good = true;
    // Only a check without a holder is started here; an existing holder is left as it is.
    if (!releases_check)
        start_releases_check();
    if (!self_update_check)
        start_self_update_check();
    rebuild_items();
    update_summary();
}

void Launcher::save_release_notes(int game, const std::vector<upgrades::update::ReleaseNote>& notes)
{
    // Empty notes never replace the kept ones.
    if (notes.empty())
        return;
    std::vector<upgrades::update::ReleaseNote>& kept = release_notes[game];
    // Notes count as the same when the sizes match and each pair, in order, has an equal tag and
    // body. Then nothing is written.
    const bool same = kept.size() == notes.size() &&
                      std::equal(kept.begin(), kept.end(), notes.begin(),
                                 [](const auto& a, const auto& b) { return a.tag == b.tag && a.body == b.body; });
    if (same)
        return;
    // The new notes are kept in memory even when the key is refused below and no cache is written.
    kept = notes;
    if (!plain_key_or_log(key_of(game), "its release notes cache"))
        return;
    std::string reason;
    // A cache that cannot be written keeps the old one; the next check writes it again.
    (void)write_notes_cache(whats_new_folder(), key_of(game), notes, reason);
}

} // namespace sdlfe
