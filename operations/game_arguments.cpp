// What every run of a game's program carries after its first argument, and the folders those
// arguments name: the write folders, the install folders the launcher knows, the expansion's.
#include <filesystem>
#include <mutex>

#include "catalog/run_games.h"
#include "common/portable_mode.h"
#include "datafolder/data_folder.h"
#include "datafolder/usual_folder.h"
#include "launcher/launcher.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

constexpr const char* main_game_name = "Ferrolance 3";
constexpr const char* expansion_name = "Jackal's Fen";

// The folder `name` beside the main game's usual folder; empty when there is none.
std::string beside_main_usual_folder(const std::string& name)
{
    const std::string main_folder = usual_folder(main_game_name);
    if (main_folder.empty())
        return {};
    return std::filesystem::path(main_folder).parent_path().generic_string() + "/" + name;
}

} // namespace

// With FL3_USUAL_FOLDER set, the folder is worked out on every call from the main game's usual
// folder, so it follows that variable. Otherwise the first result is kept for the whole run.
std::string expansion_usual_folder()
{
    if (qxkit::env::get("FL3_USUAL_FOLDER"))
        return beside_main_usual_folder(expansion_name);
    // The system's preference folder does not move while the launcher runs.
    static const std::string once = usual_folder(expansion_name);
    return once;
}

// Returns a reference, so a caller may assign a new path. Games 0 to 5 map to their options
// fields, and any other index maps to program_paths.
std::string& Launcher::game_program(int game)
{
    switch (game) {
    case 0:
        return options.fl3_program;
    case 1:
        return options.jf_program;
    case 2:
        return options.fl1_program;
    case 3:
        return options.fl1r_program;
    case 4:
        return options.ewk_program;
    case 5:
        return options.ewkrm_program;
    default:
        return program_paths[game];
    }
}

// A negative game gets no arguments. The main game and the expansion get "--write-dir" with their
// write folder, or nothing when it is empty. Catalog games get their --with list.
std::vector<std::string> Launcher::game_arguments(int game)
{
    if (game < 0)
        return {};
    if (game == 0)
        return options.write_dir.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"--write-dir", options.write_dir};
    if (game == 1) {
        const std::string folder = expansion_write_dir();
        return folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--write-dir", folder};
    }
    return with_arguments(game);
}

// Each needed key adds the pair "--with", "identity=folder". Unknown keys, and needed games with
// no install folder or no program id, are skipped. Example: a need with id "fl1" installed at
// /g/fl1 adds "--with", "fl1=/g/fl1".
std::vector<std::string> Launcher::with_arguments(int game)
{
    std::vector<std::string> arguments;
    for (const std::string& key : upgrades::update::catalog_game(upgrades::update::as_game(game)).needs) {
        upgrades::update::Game needed{};
        if (!upgrades::update::find_game(key, &needed))
            continue;
        const std::string folder = install_folder(static_cast<int>(needed));
        const std::string identity = games::program_id(needed);
        if (folder.empty() || identity.empty())
            continue;
        arguments.push_back("--with");
        arguments.push_back(identity + "=" + folder);
    }
    return arguments;
}

std::string Launcher::install_folder(int game)
{
    if (game == 0)
        return main_install.found ? main_install.folder : std::string();
    if (game == 1)
        return expansion_install.folder;
    // A catalog game counts only once it is set up, and then its folder is the one its status
    // reports.
    return is_set_up(game) ? status[game].where : std::string();
}

// The first call that finds jf_write_dir empty fills it in, and later calls return the stored
// value. In portable mode the usual folder itself is the write folder; otherwise the pointer kept
// there names it. An empty usual folder leaves it unset, so the next call tries again.
std::string Launcher::expansion_write_dir()
{
    if (!options.jf_write_dir.empty())
        return options.jf_write_dir;
    const std::string usual = expansion_usual_folder();
    if (usual.empty())
        return {};
    options.jf_write_dir =
        portable_mode().active ? usual : qxkit::data_folder::read_pointer(usual, own::data_game()).path;
    return options.jf_write_dir;
}

} // namespace sdlfe
