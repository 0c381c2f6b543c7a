/*
 * Checks how find_installed gathers copies of the game from its own record, the family folders,
 * the Setup uninstall keys and, in portable mode, the folders beside the portable data, and how
 * read_program_record reads one key from a record. Each test builds a Places, which points the
 * search's environment at the test's folder, then plants stamped fake programs, records, folder
 * markers and Setup keys there. Results are compared as one ordered list of "program version (how
 * found)" strings, so order, versions and the way each copy was found are checked together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/portable_mode.h"
#include "installed/find_installed.h"
#include "installed/setup_places.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::games::find_installed;
using sdlfe::games::FoundCopy;
using sdlfe::games::LookWider;
using sdlfe::games::read_program_record;
using upgrades::update::Game;

namespace {

// Every place the search looks at lies in the test's folder: no family record, no default family
// folders and an empty registry until a test puts something there.
struct Places {
    // Declared first because the members below are built from it; members are initialized in
    // declaration order, so moving it down would hand them a path that is not built yet.
    fl3test::TempDir dir;
    fl3test::ScopedEnv roaming{"APPDATA", (dir / "roaming").string()};
    fl3test::ScopedEnv local{"LOCALAPPDATA", (dir / "local").string()};
    fl3test::ScopedEnv programs{"ProgramFiles", std::nullopt};
    // setup_key writes its fake keys under this folder, with the root and the key path as
    // subfolders.
    fl3test::ScopedEnv registry{"FL3_REGISTRY_DIR", (dir / "registry").string()};

    // Set back to a default PortableMode, so the mode the portable test turns on does not carry
    // over into the tests that follow.
    ~Places() { sdlfe::set_portable_mode(sdlfe::PortableMode{}); }

    // Lies under the LOCALAPPDATA folder set above; the family-folder test also names it in the
    // roaming ironmark-root.txt, and its copy must still be listed only once.
    fs::path family() const { return dir / "local/Programs/Ironmark"; }

    // A stamped fl3 program in `folder`.
    std::string program(const fs::path& folder, const std::string& version,
                        const std::string& file_name = "fl3.exe") const
    {
        // The fake program is stamped with the given version string, which find_installed reports
        // as it is, e.g. "v1.2.3".
        fl3test::FakeGame game(folder, file_name);
        game.stamp(version);
        return game.path();
    }

    // The default marker is text that counts; the family-folder rows show that the same marker
    // without its final LF does not.
    void mark_game_folder(const fs::path& folder, const std::string& marker = "game=fl3\n") const
    {
        fl3test::write_file(folder / "rebuild-game-folder.txt", marker);
    }

    void setup_key(const std::string& root, const std::string& location) const
    {
        // The key's name comes from setup_app_id for fl3; a later call for the same root writes
        // values.txt again with the new location, which the Setup test's last check relies on.
        const fs::path key = dir / "registry" / root / "Software/Microsoft/Windows/CurrentVersion/Uninstall" /
                             sdlfe::games::setup_app_id(Game::fl3);
        fl3test::write_file(key / "values.txt", "InstallLocation=" + location + "\n");
    }

    // The record sits in the folder that write_folder returns, and that folder is what each test
    // passes to find_installed.
    void record(const std::string& text) const { fl3test::write_file(dir / "write/rebuild-program.txt", text); }
    std::string write_folder() const { return (dir / "write").string(); }
};

std::vector<std::string> programs_of(const std::vector<FoundCopy>& copies)
{
    // Joins each copy's program, version and how_found, so one comparison checks the whole list in
    // its order.
    std::vector<std::string> programs;
    for (const FoundCopy& copy : copies)
        programs.push_back(copy.program + " " + copy.version + " (" + copy.how_found + ")");
    return programs;
}

} // namespace

TEST(ReadProgramRecord, takes_the_first_line_of_the_key_untrimmed)
{
    struct Row {
        const char* label;
        std::string text;
        std::string value;
    };
    const Row rows[] = {
        {"empty text", "", ""},
        {"the first of two", "program=/a\nprogram=/b\n", "/a"},
        {"an empty first value stops the walk", "program=\nprogram=/b\n", ""},
        {"a last line without LF", "game=fl3\nprogram=/a", "/a"},
        {"CR stays in the value", "program=/a\r\n", "/a\r"},
        {"a longer key does not count", "programs=/x\nprogram=/a\n", "/a"},
        {"blanks stay", "program= /a \n", " /a "},
        {"no such line", "game=fl3\n", ""},
    };
    // Worked case: "program=\nprogram=/b\n" yields an empty string, because the first matching
    // line ends the walk even when its value is empty, and "programs=/x" is passed over because a
    // longer key does not match.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(read_program_record(row.text, "program"), row.value);
    }
}

TEST(FindInstalled, takes_the_copy_the_game_recorded_for_itself)
{
    Places places;
    const std::string program = places.program(places.dir / "copy", "v1.2.3");
    struct Row {
        const char* label;
        std::string record;
        bool listed;
    };
    // Only a record naming game fl3 with a program line lists the copy; with CR LF ends each value
    // would keep its CR, as the test above shows, and such a record lists nothing.
    const Row rows[] = {
        {"program and game", "game=fl3\nprogram=" + program + "\n", true},
        {"another game", "game=jf\nprogram=" + program + "\n", false},
        {"no program line", "game=fl3\n", false},
        {"CR LF line ends", "game=fl3\r\nprogram=" + program + "\r\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        places.record(row.record);
        const std::vector<FoundCopy> copies = find_installed(Game::fl3, places.write_folder(), LookWider::no);
        if (row.listed)
            EXPECT_EQ(programs_of(copies), std::vector<std::string>{program + " v1.2.3 (its record)"});
        else
            EXPECT_TRUE(copies.empty()) << programs_of(copies)[0];
    }
    // With an empty write folder there is no record to read, and LookWider::no looks nowhere else.
    EXPECT_TRUE(find_installed(Game::fl3, "", LookWider::no).empty());
}

TEST(FindInstalled, asks_a_recorded_appimage_without_a_stamp_for_its_status)
{
    Places places;
    const std::string status = "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\"}\n";
    // Both fake programs get an empty stamp and the same status script; only the one named
    // Ferro3.AppImage is asked, and its reported 1.4.0 becomes the version, with no "v" in front.
    fl3test::FakeGame image(places.dir / "image", "Ferro3.AppImage");
    image.stamp("");
    image.script(status);
    fl3test::FakeGame plain(places.dir / "plain", "fl3.exe");
    plain.stamp("");
    plain.script(status);

    places.record("game=fl3\nprogram=" + image.path() + "\n");
    EXPECT_EQ(programs_of(find_installed(Game::fl3, places.write_folder(), LookWider::no)),
              std::vector<std::string>{image.path() + " 1.4.0 (its record)"});
    places.record("game=fl3\nprogram=" + plain.path() + "\n");
    EXPECT_TRUE(find_installed(Game::fl3, places.write_folder(), LookWider::no).empty());
    // The plain fl3.exe without a stamp is left out without being run at all.
    EXPECT_TRUE(plain.runs().empty());
}

TEST(FindInstalled, looks_in_the_family_folders_once_each)
{
    Places places;
    const fs::path folder = places.family() / "Ferrolance 3";
    const std::string program = places.program(folder, "v1.2.3");
    // The recorded family folder is the default one: its copy is listed once.
    fl3test::write_file(places.dir / "roaming/Ironmark/ironmark-root.txt",
                        "root=" + places.family().string() + "\nby=launcher\n");
    struct Row {
        const char* label;
        std::string marker;
        bool listed;
    };
    // As these rows show, a marker counts when "game=fl3" is followed by LF: "old game=fl3\n" on a
    // second line is taken, while "game=fl3" at the very end without LF is not.
    const Row rows[] = {
        {"a marked game folder", "game=fl3\n", true},
        {"a marker line without its LF", "game=fl3", false},
        {"the marker on a later line", "# folder\nold game=fl3\n", true},
        {"another game's folder", "game=jf\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        places.mark_game_folder(folder, row.marker);
        const std::vector<FoundCopy> copies = find_installed(Game::fl3, "", LookWider::yes);
        if (row.listed)
            EXPECT_EQ(programs_of(copies), std::vector<std::string>{program + " v1.2.3 (the family folder)"});
        else
            EXPECT_TRUE(copies.empty());
    }
    // A check run reads only the record.
    places.mark_game_folder(folder);
    EXPECT_TRUE(find_installed(Game::fl3, "", LookWider::no).empty());
}

TEST(FindInstalled, reads_the_setup_keys_once_per_location_and_orders_newest_first)
{
    Places places;
    const std::string older = places.program(places.dir / "setup", "v1.2.3");
    // Both roots name the same location, yet the older copy appears only once in the expected
    // list.
    places.setup_key("HKEY_LOCAL_MACHINE", (places.dir / "setup").string());
    places.setup_key("HKEY_CURRENT_USER", (places.dir / "setup").string());
    const fs::path folder = places.family() / "Ferrolance 3";
    const std::string newer = places.program(folder, "v1.3.0");
    places.mark_game_folder(folder);
    const std::string same = places.program(places.dir / "recorded", "v1.2.3");
    places.record("game=fl3\nprogram=" + same + "\n");

    // Equal versions stay in the order found (the record first); the newer copy moves ahead.
    EXPECT_EQ(programs_of(find_installed(Game::fl3, places.write_folder(), LookWider::yes)),
              (std::vector<std::string>{newer + " v1.3.0 (the family folder)", same + " v1.2.3 (its record)",
                                        older + " v1.2.3 (its Setup)"}));

    // A Setup location without the program, or with a version too short to be a release, adds nothing.
    places.setup_key("HKEY_LOCAL_MACHINE", (places.dir / "empty").string());
    places.setup_key("HKEY_CURRENT_USER", (places.dir / "short").string());
    places.program(places.dir / "short", "v1.0");
    // Both keys now name the new locations, so the older Setup copy is no longer named; what
    // remains are the family copy and the recorded one, hence 2.
    EXPECT_EQ(find_installed(Game::fl3, places.write_folder(), LookWider::yes).size(), 2u);
}

TEST(FindInstalled, never_lists_a_copy_inside_a_launcher_installed_game_folder)
{
    Places places;
    const fs::path installed = places.dir / "games/fl3";
    // rebuild-game.txt makes games/fl3 a launcher-installed folder; the program in its bin
    // subfolder is named by both the record and a Setup key, and still nothing is listed.
    fl3test::write_file(installed / "rebuild-game.txt", "game=fl3\n");
    const std::string program = places.program(installed / "bin", "v1.2.3");
    places.record("game=fl3\nprogram=" + program + "\n");
    places.setup_key("HKEY_CURRENT_USER", (installed / "bin").string());
    EXPECT_TRUE(find_installed(Game::fl3, places.write_folder(), LookWider::yes).empty());
}

TEST(FindInstalled, a_portable_copy_looks_beside_itself_and_not_at_the_setup_keys)
{
    Places places;
    const fs::path portable = places.dir / "portable";
    fs::create_directories(portable / "user-data");
    sdlfe::PortableMode mode;
    // With requested and active set and user_data under portable, the marked "Ferrolance 3" copy
    // beside it is listed as a family-folder copy, while the newer v2.0.0 behind the Setup key is
    // not listed.
    mode.requested = mode.active = true;
    mode.user_data = (portable / "user-data").string();
    sdlfe::set_portable_mode(mode);
    const std::string beside = places.program(portable / "Ferrolance 3", "v1.2.3");
    places.mark_game_folder(portable / "Ferrolance 3");
    places.program(places.dir / "setup", "v2.0.0");
    places.setup_key("HKEY_CURRENT_USER", (places.dir / "setup").string());
    EXPECT_EQ(programs_of(find_installed(Game::fl3, "", LookWider::yes)),
              std::vector<std::string>{beside + " v1.2.3 (the family folder)"});
}
