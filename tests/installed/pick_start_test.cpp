/*
 * Checks where the start picker points for a game. Each row of the first test lays out folders
 * under a numbered base and gives choose a Looks whose folders and Setup lookup all point into
 * them. It then compares the chosen path and the reason the picker gives. The second test reads
 * Setup install locations from the folder named by FL3_REGISTRY_DIR, laid out by hive and key
 * path, and checks that portable mode empties them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/portable_mode.h"
#include "installed/pick_start.h"
#include "installed/setup_places.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::pick_start::choose;
using sdlfe::pick_start::Looks;
using sdlfe::pick_start::Start;
using upgrades::update::Game;

namespace {

// The game's Setup identifiers in the picker's order; the rows use the first two.
const std::vector<std::string>& fl3_ids() { return sdlfe::pick_start::places_of(Game::fl3)->setup_ids; }

} // namespace

TEST(PickStart, walks_the_places_in_order)
{
    fl3test::TempDir dir;
    struct Row {
        const char* label;
        std::vector<std::string> made;                // files (with a '.') or folders under the row's folder
        std::map<std::string, std::string> locations; // Setup identifier -> folder under the row's folder
        bool local = true, all_users = true;          // whether those two folders are named
        std::string family_root;                      // under the row's folder; "" for none
        std::string path, why;                        // under the row's folder
    };
    const std::string id0 = fl3_ids()[0], id1 = fl3_ids()[1];
    // Expected paths ending in '/' are folders to start in; the others are the program itself. The
    // rows bear out this order: Setup locations by identifier, but only where the program is. Next
    // comes the player's own family folder, even without the program, then the all-users one.
    // After those come an earlier Setup's folder, the recorded family folder's game folder, then
    // the recorded folder itself, and Program Files last.
    const Row rows[] = {
        {"the first Setup identifier wins",
         {"first/fl3.exe", "second/fl3.exe"},
         {{id0, "first"}, {id1, "second"}},
         true,
         true,
         "",
         "first/fl3.exe",
         "its Setup " + id0},
        {"a Setup location without the program is passed over",
         {"first", "second/fl3.exe"},
         {{id0, "first"}, {id1, "second"}},
         true,
         true,
         "",
         "second/fl3.exe",
         "its Setup " + id1},
        {"a family folder without the program starts inside it",
         {"setup", "local/Programs/Ironmark/Ferrolance 3", "programs/Ironmark/Ferrolance 3/fl3.exe"},
         {{id1, "setup"}},
         true,
         true,
         "",
         "local/Programs/Ironmark/Ferrolance 3/",
         "the family folder (only for me)"},
        {"the family folder for all users, at its program",
         {"local/Programs/Ironmark", "programs/Ironmark/Ferrolance 3/fl3.exe"},
         {},
         true,
         true,
         "",
         "programs/Ironmark/Ferrolance 3/fl3.exe",
         "the family folder (all users)"},
        {"an earlier Setup's folder",
         {"local/Programs", "programs/Ferrolance 3 Vidarod"},
         {},
         true,
         true,
         "",
         "programs/Ferrolance 3 Vidarod/",
         "an earlier Setup's folder"},
        {"the recorded family folder's game folder",
         {"recorded/Ferrolance 3", "programs"},
         {},
         false,
         true,
         "recorded",
         "recorded/Ferrolance 3/",
         "the recorded family folder's game folder"},
        {"the recorded family folder keeps its separator",
         {"recorded", "programs"},
         {},
         false,
         true,
         "recorded/",
         "recorded/",
         "the recorded family folder"},
        {"Program Files last", {"programs"}, {}, false, true, "", "programs/", "Program Files"},
        {"nothing anywhere", {}, {}, true, false, "", "", "none of its places exists: the picker's own"},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const fs::path base = dir / std::to_string(i++);
        fs::create_directories(base);
        for (const std::string& made : row.made) {
            // A '.' marks a file, so 'local/Programs' and 'programs/Ferrolance 3 Vidarod' become
            // folders.
            if (made.find('.') != std::string::npos)
                fl3test::write_file(base / made, "p");
            else
                fs::create_directories(base / made);
        }
        // Every folder handed to the picker is built from this root with a '/' separator, so the
        // expected paths are built the same way.
        const std::string root = base.string() + "/";
        Looks looks;
        if (row.local)
            looks.local_programs = root + "local/Programs";
        if (row.all_users)
            looks.program_files = root + "programs";
        if (!row.family_root.empty())
            looks.family_root = root + row.family_root;
        std::map<std::string, std::string> locations;
        for (const auto& [id, folder] : row.locations)
            locations[id] = root + folder;
        // An identifier with no entry gives an empty location, just as a missing Setup key does in
        // the second test.
        looks.install_location = [locations](const std::string& id) {
            auto found = locations.find(id);
            return found == locations.end() ? std::string() : found->second;
        };
        const Start start = choose(Game::fl3, looks);
        EXPECT_EQ(start.path, row.path.empty() ? "" : root + row.path);
        EXPECT_EQ(start.why, row.why);
    }
}

// Both hives hold a location for the first identifier, and the current user's is the one returned.
// An identifier with no key at all gives an empty string.
TEST(PickStart, reads_the_current_users_setup_key_first_and_none_in_portable_mode)
{
    fl3test::TempDir dir;
    fl3test::ScopedEnv registry("FL3_REGISTRY_DIR", (dir / "registry").string());
    const std::string id = fl3_ids()[0];
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"})
        fl3test::write_file(dir / "registry" / root / "Software/Microsoft/Windows/CurrentVersion/Uninstall" / id /
                                "values.txt",
                            std::string("InstallLocation=/") + root + "\n");
    // The lookup is made before portable mode is switched on, so the later empty answer shows the
    // mode is checked on each call.
    const Looks looks = sdlfe::pick_start::looks();
    EXPECT_EQ(looks.install_location(id), "/HKEY_CURRENT_USER");
    EXPECT_EQ(looks.install_location(fl3_ids()[1]), "");

    sdlfe::PortableMode mode;
    mode.requested = mode.active = true;
    mode.user_data = (dir / "user-data").string();
    sdlfe::set_portable_mode(mode);
    EXPECT_EQ(looks.install_location(id), "");
    // Portable mode is process-wide, so it is reset for the tests that follow.
    sdlfe::set_portable_mode(sdlfe::PortableMode{});
}
