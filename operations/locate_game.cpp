// Locating a game: which of its copies the launcher uses (the program given at start, the copy it
// installed, or a linked copy found elsewhere), linking a newer copy, retiring an older installed
// copy, and noticing a copy removed behind the launcher's back.
#include <filesystem>
#include <system_error>

#include "catalog/kept_entries.h"
#include "common/config.h"
#include "common/log_line.h"
#include "games/carry_over.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/recovery.h"
#include "games/retire.h"
#include "installed/find_installed.h"
#include "installed/program_identity.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "operations/check_rules.h"
#include "operations/game_keys.h"
#include "operations/status_limits.h"

namespace sdlfe {

namespace {

using upgrades::update::compare_tags;

// Fixed games whose unstamped program must not be run to learn its version.
constexpr int last_guarded_game = 2;

} // namespace

// Retires an older copy only when the launcher's installed files folder is the game's effective
// folder: the configured one, or else the family default. The older copy is an installed copy at
// files/key. Failing that, when no folder is configured, it is the files folder found under the
// general games folder, provided that differs from the general folder itself.
void Launcher::retire_older_launcher_copy(int game)
{
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const std::string key = games::game_key(which);
    const std::string files = games::installed_files_folder(games_folder(game), which);
    const std::string& configured = games_dir.configured[game];
    if (files.empty() || files != (configured.empty() ? games_dir.family[game] : configured))
        return;
    std::string older;
    if (games::installed_copy_at(files + "/" + key, which)) {
        older = files + "/" + key;
    } else if (configured.empty()) {
        const std::string in_default = games::installed_files_folder(games_dir.folder, which);
        if (in_default != games_dir.folder)
            older = in_default;
    }
    if (older.empty())
        return;
    // The outcome is only logged; nothing here depends on whether the retiring succeeded.
    const games::OlderCopy outcome = games::retire_older_copy(files, which, older, repoint(game));
    log_linef("games: %s: %s", key.c_str(), outcome.message.c_str());
}

// The linked fields are cleared first, so any early return leaves the game with no linked copy.
void Launcher::link_copy(int game)
{
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const std::string key = games::game_key(which);
    GameCopy& copy = copies[game];
    copy.linked_program.clear();
    copy.linked_version.clear();
    if (!plain_key_or_log(key, "linking a copy of it"))
        return;
    const std::string link = read_config_key(options.write_dir, "link_" + key);
    const std::string unlinked = read_config_key(options.write_dir, "unlinked_" + key);
    // During a check run the search for installed copies does not look wider.
    const games::LookWider wider = check_run ? games::LookWider::no : games::LookWider::yes;

    if (!link.empty()) {
        // Games above last_guarded_game, and AppImage links, are asked for their status; the fixed
        // games up to 2 are not.
        const games::AskStatus ask =
            game > last_guarded_game || is_appimage(link) ? games::AskStatus::yes : games::AskStatus::no;
        const std::string version = games::program_version(link, which, ask);
        // An empty version means the link no longer leads to this game; the code falls through to
        // a fresh search below.
        if (version.empty()) {
            log_linef("games: %s: the linked %s is gone or not this game's now", key.c_str(), link.c_str());
        } else {
            copy.linked_program = link;
            copy.linked_version = version;
            // Each found copy is compared with the current best, not with the link, so the newest
            // wins. Example: link 1.2, found 1.5 then 1.3: 1.5 replaces 1.2, and 1.3 does not beat
            // 1.5. The unlinked program and the link itself are never chosen.
            for (const games::FoundCopy& found : games::find_installed(which, write_folder(game), wider))
                if (found.program != unlinked && found.program != link &&
                    compare_tags(found.version, copy.linked_version) > 0) {
                    copy.linked_program = found.program;
                    copy.linked_version = found.version;
                }
            // The config is rewritten only when a newer copy took the link's place.
            if (copy.linked_program != link) {
                (void)set_config_value(options.write_dir, "link_" + key, copy.linked_program);
                log_linef("games: %s: found %s (%s), newer than the linked %s (%s): linked", key.c_str(),
                          copy.linked_program.c_str(), copy.linked_version.c_str(), link.c_str(), version.c_str());
            }
            return;
        }
    }

    for (const games::FoundCopy& found : games::find_installed(which, write_folder(game), wider)) {
        // With no unlinked entry, any found copy with a program is usable; otherwise any copy
        // other than the unlinked one is. The first usable copy is linked and its catalog entry
        // kept.
        const bool usable = unlinked.empty() ? !found.program.empty() : found.program != unlinked;
        if (!usable)
            continue;
        copy.linked_program = found.program;
        copy.linked_version = found.version;
        (void)set_config_value(options.write_dir, "link_" + key, found.program);
        keep_catalog_entry(catalog_cache, key);
        log_linef("games: %s: found %s (%s), linked", key.c_str(), found.program.c_str(), found.how_found.c_str());
        return;
    }
}

// With relocate false, the folders a stopped carry-over left aside are recovered before the copy
// is looked for. With relocate true, the original-tried mark and the failure text are cleared
// instead, and the game-specific follow-up after the choice runs.
void Launcher::locate_game(int game, bool relocate)
{
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const std::string key = games::game_key(which);
    GameCopy& copy = copies[game];
    std::string found_program;

    if (relocate) {
        marks.original_tried[game] = false;
        files_failure[game].clear();
    } else {
        const std::string& configured = games_dir.configured[game];
        games::recover_game_folder(configured.empty() ? games_dir.family[game] : configured, which);
        // A carry-over stopped between its renames leaves the installed copy aside and nothing at
        // the game's name in a games folder: it must be back before the copy is looked for there,
        // or the game reads as not installed and the next install never finds the player's files.
        if (!configured.empty()) {
            games::recover_games_folder(configured, which);
        } else {
            games::recover_games_folder(games_dir.family[game], which);
            games::recover_games_folder(games_dir.folder, which);
        }
    }

    // This fills copy.record with the installed copy's record and found_program with its program.
    launcher_copy[game] = games::installed_copy_at(games_folder(game), which, &copy.record, &found_program);
    if (launcher_copy[game])
        retire_older_launcher_copy(game);
    if (!program_known[game])
        link_copy(game);

    std::string& program = game_program(game);
    // The choice goes in order: the program given at start, then the installed copy unless a
    // linked copy has a newer tag, then the linked copy, then none. Equal tags go to the installed
    // copy. Example: installed 2.0, linked 2.1 → linked.
    if (program_known[game]) {
        copy.kind = copy_given;
    } else if (launcher_copy[game] &&
               (copy.linked_program.empty() || compare_tags(copy.record.tag, copy.linked_version) >= 0)) {
        copy.kind = copy_installed;
        program = found_program;
    } else if (!copy.linked_program.empty()) {
        copy.kind = copy_linked;
        program = copy.linked_program;
    } else {
        copy.kind = copy_none;
        program.clear();
    }

    switch (copy.kind) {
    case copy_given:
        log_linef("games: %s: beside this program", key.c_str());
        break;
    case copy_installed:
        log_linef("games: %s: installed %s (%s) at %s", key.c_str(), copy.record.tag.c_str(), copy.record.from.c_str(),
                  program.c_str());
        break;
    case copy_linked:
        log_linef("games: %s: linked %s at %s", key.c_str(), copy.linked_version.c_str(), copy.linked_program.c_str());
        break;
    default:
        log_linef("games: %s: not installed", key.c_str());
        break;
    }

    ask_status(game);
    if (!relocate)
        return;

    // Only on relocate do the fixed games 2, 1 and 0 refresh their stamps and locations; then the
    // game's check is judged again against its installed version.
    if (game == 2) {
        fl1_game.known = !program.empty();
        if (fl1_game.known) {
            fl1_game.program = program;
            log_linef("Ferrolance 1 at %s", program.c_str());
            ask_status(2);
            program_stamps[2] = program_stamp(2);
        } else {
            program_stamps[2].clear();
        }
    } else if (game == 1) {
        program_stamps[1] = program_stamp(1);
        locate_expansion();
        note_expansion_lacks();
    } else if (game == 0) {
        program_stamps[0] = program_stamp(0);
        locate_main_game();
    }
    rejudge(game_checks[game], installed_version(game));
}

// Relocates only a valid game whose copy was located, whose program was not given at start and
// which is not running. It returns true only when it looked again and set the status line.
bool Launcher::relocate_removed_copy(int game)
{
    if (game < 0 || game >= upgrades::update::game_count() || program_known[game] || copies[game].kind == copy_none ||
        running[game].process)
        return false;
    const std::string old_program = game_program(game);
    std::error_code error;
    // The path must be confirmed missing: an error from exists counts as not removed, so a folder
    // that can't be read does not trigger a relocate.
    if (old_program.empty() || std::filesystem::exists(old_program, error) || error)
        return false;
    const std::string key = games::game_key(upgrades::update::as_game(game));
    log_linef("games: %s: %s is gone (removed outside the launcher): looked for again", key.c_str(),
              old_program.c_str());
    locate_game(game, true);
    const std::string name = upgrades::update::game_names(upgrades::update::as_game(game)).name;
    // The status tells apart no copy left from another copy now in use.
    status_line = game_program(game).empty()
                      ? name + " was removed outside the launcher: it is not installed now."
                      : name + "'s copy at " + old_program + " is gone: the other copy here is used now.";
    status_good = false;
    return true;
}

} // namespace sdlfe
