/*
 * Works out where a game's picker starts. choose walks a fixed order of places: each registered
 * Setup location that still holds the program, the family folder under local Programs then under
 * Program Files, an earlier Setup's folder, the recorded family root's game folder, the root
 * itself and Program Files. The first existing folder wins, with its program's path when that file
 * is there and the folder's path otherwise. looks gathers the base folders once and keeps the
 * Setup lookup as a function, so the registry is asked only for games that have Setup ids.
 */
#include "installed/pick_start.h"

#include <filesystem>
#include <system_error>

#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "installed/setup_places.h"
#include "platform/known_folders.h"

namespace sdlfe::pick_start {

namespace fs = std::filesystem;

namespace {

bool ends_in_separator(const std::string& text)
{
    // Accepts '/' as well as the platform's own separator.
    return !text.empty() && (text.back() == '/' || text.back() == static_cast<char>(fs::path::preferred_separator));
}

// Unlike finding installed copies, the current user's key is asked first and the first location
// found ends the lookup.
std::string recorded_install_location(const std::string& app_id)
{
    // Portable mode reads nothing from the registry.
    if (portable_mode().active)
        return {};
    // The current user's Setup wins over one for all users, and the first key that has a location
    // ends the lookup.
    for (qxkit::registry::Root root : {qxkit::registry::Root::current_user, qxkit::registry::Root::local_machine}) {
        std::optional<std::string> location =
            games::setup_install_location(root, app_id, games::wide_location_buffer_bytes, games::TextUnits::utf16);
        if (location)
            return *location;
    }
    return {};
}

} // namespace

bool is_folder(const std::string& text)
{
    // An empty text is no folder; any error while reading its status also counts as no folder.
    if (text.empty())
        return false;
    std::error_code ec;
    return fs::is_directory(fs::status(text, ec)) && !ec;
}

std::string program_in(const std::string& place, const std::string& program_name)
{
    const std::string program = join(place, program_name + ".exe");
    std::error_code ec;
    // ".exe" is added to the program name, and only a plain file counts.
    return fs::is_regular_file(fs::status(program, ec)) && !ec ? program : std::string();
}

// Answers true whenever the place is a folder: start is "C:/G/Game.exe" when the program is there,
// else "C:/G/" for "C:/G", with a separator added so the picker gets a folder.
bool try_place(const std::string& place, const std::string& label, const std::string& program_name, Start& start)
{
    if (!is_folder(place))
        return false;
    const std::string program = program_in(place, program_name);
    if (!program.empty())
        start = {program, label};
    else
        start = {ends_in_separator(place) ? place : place + "/", label};
    return true;
}

std::string join(const std::string& folder, const std::string& name)
{
    // join("C:/G", "x") gives "C:/G/x", join("C:/G/", "x") gives "C:/G/x", and join("", "x") gives
    // "x".
    if (folder.empty() || ends_in_separator(folder))
        return folder + name;
    return folder + "/" + name;
}

Looks looks()
{
    Looks found;
    const std::string local = qxkit::local_app_data();
    if (!local.empty())
        found.local_programs = join(local, "Programs");
    found.program_files = qxkit::program_files();
    FamilyRecord record;
    if (read_family_record(record))
        found.family_root = record.root;
    found.install_location = recorded_install_location;
    return found;
}

Start choose(upgrades::update::Game game, const Looks& looks)
{
    const upgrades::update::GameNames& names = upgrades::update::game_names(game);
    const std::string name = names.name;
    const std::string program_name = names.program;
    const GamePlaces* row = places_of(game);
    Start start;

    // Unlike the later places, a Setup's folder needs the program file in it, not just to exist.
    if (row != nullptr && looks.install_location) {
        for (const std::string& app_id : row->setup_ids) {
            const std::string location = looks.install_location(app_id);
            // A Setup's folder counts only while the program is still in it.
            if (is_folder(location) && !program_in(location, program_name).empty() &&
                try_place(location, "its Setup " + app_id, program_name, start))
                return start;
        }
    }
    if (!looks.local_programs.empty() && try_place(join(join(looks.local_programs, "Ironmark"), name),
                                                   "the family folder (only for me)", program_name, start))
        return start;
    if (!looks.program_files.empty() && try_place(join(join(looks.program_files, "Ironmark"), name),
                                                  "the family folder (all users)", program_name, start))
        return start;
    if (row != nullptr && !row->setup_folder.empty()) {
        for (const std::string* base : {&looks.local_programs, &looks.program_files})
            if (!base->empty() &&
                try_place(join(*base, row->setup_folder), "an earlier Setup's folder", program_name, start))
                return start;
    }
    if (!looks.family_root.empty() &&
        try_place(join(looks.family_root, name), "the recorded family folder's game folder", program_name, start))
        return start;
    // An empty root is no folder, so this step then falls through.
    if (try_place(looks.family_root, "the recorded family folder", program_name, start))
        return start;
    if (try_place(looks.program_files, "Program Files", program_name, start))
        return start;
    // An empty path: the picker starts where it chooses.
    return {"", "none of its places exists: the picker's own"};
}

} // namespace sdlfe::pick_start
