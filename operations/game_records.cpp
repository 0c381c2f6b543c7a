// The records derived from the games' status answers and copies: the main game's install, the
// expansion's folder and what its files lack, and the small look-ups other operations need (a
// game's games folder, installed version, write folder, whether its setup is driven here).
#include <filesystem>
#include <system_error>

#include "common/config.h"
#include "common/join_comma.h"
#include "common/log_line.h"
#include "common/paths.h"
#include "datafolder/repoint.h"
#include "datafolder/usual_folder.h"
#include "games/game_folder.h"
#include "games/program_file.h"
#include "installed/found_copy_texts.h"
#include "launcher/launcher.h"
#include "platform/environment.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

// locate_expansion looks for this name without regard to letter case in the launcher's own install
// folder.
constexpr const char* expansion_program_file = "Ferro3.exe";

// The same folder on disk when both exist (a link or another letter case may name it); otherwise
// the same normal text.
bool same_folder(const std::string& a, const std::string& b)
{
    // With error_code, a failing filesystem call answers false instead of throwing.
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error))
        return fs::equivalent(a, b, error) && !error;
    return qxkit::data_folder::normal_text(a) == qxkit::data_folder::normal_text(b);
}

bool is_existing_folder(const std::string& folder)
{
    std::error_code error;
    // An empty folder answers false without touching the disk.
    return !folder.empty() && fs::is_directory(folder, error);
}

std::string data_or_unknown(const std::string& data) { return data.empty() ? std::string("unknown") : data; }

} // namespace

// Only games 0 and 1 can be driven, and only with an answered status that serves a setup. An empty
// folder ends the check there. Otherwise, the folder must be the status's folder on disk;
// equivalent answers false with an error when either path is missing.
bool Launcher::setup_driven(int game, const std::string& folder)
{
    if ((game != 0 && game != 1) || !answered[game] || status[game].setup <= 0)
        return false;
    if (folder.empty())
        return true;
    const std::string& where = status[game].where;
    std::error_code error;
    return !where.empty() && fs::equivalent(folder, where, error) && !error;
}

bool Launcher::files_setup_driven() { return setup_driven(files_game, std::string()); }

void Launcher::locate_main_game()
{
    ask_status_if_idle(0);
    // Reset first, so every early return leaves found false.
    main_install = MainInstall{};
    const games::StatusAnswer& answer = status[0];
    if (setup_driven(0, std::string())) {
        // A driven program must report ready files and name their folder; anything else counts as
        // no install.
        if (answer.files_state != games::files_ready || answer.where.empty()) {
            log_line("no Ferrolance 3 install found");
            return;
        }
        main_install.found = true;
        main_install.folder = answer.where;
        // Missing data shows as "unknown" here, while the older-program branch below keeps it
        // empty.
        main_install.version = data_or_unknown(answer.data);
        main_install.message = found_copy_line(main_install.version, main_install.folder, Expansion::no);
        // An offered copy is found but not yet set up; search() looks at it rather than using it.
        main_install.offered = games::found_not_set_up(answer);
        if (main_install.offered)
            log_linef("the game files at %s: offered to copy them in", main_install.folder.c_str());
        log_line(main_install.message);
        return;
    }
    // An older program that does not drive a setup: its answer's folder, else the configured one.
    std::string folder;
    // A ready answer's folder comes first. The configured folder counts only when it is an
    // existing directory.
    if (answered[0] && answer.files_state == games::files_ready)
        folder = answer.where;
    else if (is_existing_folder(options.install))
        folder = options.install;
    if (folder.empty()) {
        log_line("no Ferrolance 3 install found");
        return;
    }
    main_install.found = true;
    main_install.folder = folder;
    main_install.version = answer.data;
    main_install.message = found_copy_line(main_install.version, folder, Expansion::no);
    log_linef("Ferrolance 3 at %s (an older program: not checked)", folder.c_str());
}

void Launcher::locate_expansion()
{
    // With no program, expansion_install is left as it was; search() cleared its folder before
    // calling.
    if (game_program(1).empty())
        return;
    ask_status_if_idle(1);
    const games::StatusAnswer& answer = status[1];
    const bool ready = answer.files_state == games::files_ready && !answer.where.empty();
    const std::string& configured = options.jf_install;
    // A driven, ready answer either only offers the folder (found but not set up) or takes it. A
    // driven answer that is not ready, with nothing configured, means no install. When a folder is
    // configured, the search falls through to the checks below.
    if (setup_driven(1, std::string())) {
        if (ready) {
            expansion_install.offered.clear();
            if (games::found_not_set_up(answer)) {
                expansion_install.offered = answer.where;
                log_linef("Jackal's Fen found at %s: offered, not taken", answer.where.c_str());
                return;
            }
            expansion_install.folder = answer.where;
            if (!configured.empty() && !same_folder(configured, answer.where))
                log_linef("Jackal's Fen in our folder %s, not %s: ours in use", answer.where.c_str(),
                          configured.c_str());
            // The configuration is written only when it is empty or names another folder, so the
            // same folder under another spelling is not rewritten.
            if (configured.empty() || !same_folder(configured, answer.where))
                (void)set_config_value(options.write_dir, "jf_install", answer.where);
            log_linef("Jackal's Fen at %s: ready", answer.where.c_str());
            return;
        }
        if (configured.empty()) {
            expansion_install.offered.clear();
            log_line("no Jackal's Fen install found");
            return;
        }
    }
    expansion_install.offered.clear();
    std::string candidate;
    const std::string write_dir = expansion_write_dir();
    // This is the "<write dir>/install" folder that set_game_files_target picks for the expansion
    // when no kit folder is set.
    const std::string ours = write_dir.empty() ? std::string() : write_dir + "/install";
    // The order is: an answered ready folder, then the launcher's own folder holding the program
    // file, then a configured folder that exists.
    if (answered[1] && answer.files_state == games::files_ready) {
        candidate = answer.where;
    } else if (!ours.empty() && !find_nocase(ours, expansion_program_file).empty()) {
        candidate = ours;
        const bool same = !configured.empty() && same_folder(configured, ours);
        if (!configured.empty() && !same)
            log_linef("Jackal's Fen in our folder %s, not %s: ours in use", ours.c_str(), configured.c_str());
        // ours is saved unless the configuration already names the same folder.
        if (!same)
            (void)set_config_value(options.write_dir, "jf_install", ours);
    } else if (is_existing_folder(configured)) {
        candidate = configured;
    }
    if (candidate.empty()) {
        log_line("no Jackal's Fen install found");
        return;
    }
    expansion_install.folder = candidate;
    log_linef("Jackal's Fen at %s (not checked here)", candidate.c_str());
}

void Launcher::note_expansion_lacks()
{
    // Reset first, so a missing or undriven expansion lacks nothing.
    expansion_lacks = ExpansionLacks{};
    if (expansion_install.folder.empty())
        return;
    ask_status_if_idle(1);
    // The status must be about this very folder, not just any driven setup.
    if (!setup_driven(1, expansion_install.folder)) {
        expansion_data.clear();
        return;
    }
    const std::vector<std::string>& lacks = status[1].lacks;
    for (const std::string& lack : lacks) {
        // Only the exact words count: the expansion's status names them so.
        expansion_lacks.music = expansion_lacks.music || lack == "music";
        expansion_lacks.full_sounds = expansion_lacks.full_sounds || lack == "full-quality sounds";
    }
    expansion_data = data_or_unknown(status[1].data);
    if (!lacks.empty())
        log_linef("games: jf: lacks %s", join_comma(lacks).c_str());
}

std::string Launcher::program_stamp(int game)
{
    const std::string& program = game_program(game);
    if (program.empty())
        return {};
    std::string stamp = games::program_version_stamp(program);
    if (!stamp.empty())
        return stamp;
    // The linked record's version is used only for the same program, and only when it is known.
    if (program == copies[game].linked_program && copies[game].linked_version != "unknown")
        return copies[game].linked_version;
    return {};
}

// A configured folder wins. Without a family folder, the shared folder is used. Otherwise,
// whichever of family and shared already holds an installed copy is used, with family first; with
// neither, the family folder is returned.
std::string Launcher::games_folder(int game)
{
    const std::string& configured = games_dir.configured[game];
    if (!configured.empty())
        return configured;
    const std::string& family = games_dir.family[game];
    if (family.empty())
        return games_dir.folder;
    const upgrades::update::Game which = upgrades::update::as_game(game);
    if (games::installed_copy_at(family, which))
        return family;
    if (games::installed_copy_at(games_dir.folder, which))
        return games_dir.folder;
    return family;
}

std::string Launcher::target_game_folder(int game)
{
    // Unlike games_folder, this never looks at the disk.
    return games_dir.configured[game].empty() ? games_dir.family[game] : games_dir.configured[game];
}

// Other kinds of copy answer empty.
std::string Launcher::installed_version(int game)
{
    if (copies[game].kind == copy_linked)
        return copies[game].linked_version;
    if (copies[game].kind == copy_installed)
        return copies[game].record.tag;
    return {};
}

std::string Launcher::write_folder(int game)
{
    // Only whether FL3_USUAL_FOLDER is set matters.
    const bool usual_given = qxkit::env::get("FL3_USUAL_FOLDER").has_value();
    if (game == 0)
        return options.write_dir;
    if (game == 1) {
        // A check run looks at no player's data it was not pointed at.
        if (check_run && !qxkit::env::get("FL3_JF_WRITE_DIR") && !usual_given)
            return {};
        return expansion_write_dir();
    }
    // Games 2 and 3 sit beside the main game's usual folder. For example, "D:/Saves/Ferrolance 3"
    // gives "D:/Saves/Ferrolance 1 Remake" for game 2.
    if (game == 2 || game == 3) {
        if (check_run && !usual_given)
            return {};
        const std::string main_folder = usual_folder("Ferrolance 3");
        if (main_folder.empty())
            return {};
        return fs::path(main_folder).parent_path().generic_string() + "/" +
               (game == 2 ? "Ferrolance 1 Remake" : "Ferrolance 1 Vidarod");
    }
    return {};
}

// The files are gathered now and copied into the returned function: the launcher's configuration,
// plus the expansion's for game 1. install_game_now passes this to the job, which uses it when an
// older copy is retired.
games::RepointFolder Launcher::repoint(int game)
{
    std::vector<std::string> files;
    if (!options.write_dir.empty())
        files.push_back(options.write_dir + "/" + config_file_name);
    if (game == 1) {
        const std::string folder = expansion_write_dir();
        if (!folder.empty())
            files.push_back(folder + "/" + config_file_name);
    }
    return [files](const std::string& from, const std::string& to) {
        // Each file is re-pointed even when an earlier one could not be: it names a folder that stays.
        bool all = true;
        for (const std::string& file : files)
            all = qxkit::data_folder::repoint_file(file, {{from, to}}) && all;
        return all;
    };
}

} // namespace sdlfe
