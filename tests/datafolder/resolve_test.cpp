/*
 * Exercises `resolve`, which takes a game's usual folder under `Ironmark` and checks the older
 * `Pellucid` folder of the same name. When the older folder holds data and the usual one does not,
 * `resolve` moves the data over, adds the marker file, and leaves a `data-folder.txt` pointer
 * behind. It also repoints `fl3.cfg` in the moved folder and in sibling games' usual folders. The
 * tests cover the move and a second start, a moved folder carrying its own pointer, refusals onto
 * existing data or from outside the family, a failed rename, and portable mode. Messages are
 * compared exactly through captured standard output and standard error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/portable_mode.h"
#include "datafolder/resolve.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;

namespace {

// The `fl3: ` text begins every message that `resolve` prints in these tests.
Game game() { return Game{"Ferrolance 3", {"fl3.cfg"}, false, {}, "fl3: "}; }

// The families' folders as a desktop keeps them: <data>/Ironmark/<game> and the older
// <data>/Pellucid/<game>.
struct Families {
    // Each test builds its own temporary folder, so the families never share files between tests.
    fl3test::TempDir dir;
    fs::path usual(const std::string& name) const { return dir / "Ironmark" / name; }
    fs::path older(const std::string& name) const { return dir / "Pellucid" / name; }
};

// Standard output carries the notice of a successful move, and standard error carries a move that
// failed.
std::string resolve_captured(const std::string& usual, std::string& out, std::string& err)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string answer = resolve(usual, game());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return answer;
}

} // namespace

TEST(Resolve, moves_the_older_data_in_leaves_a_pointer_and_repoints_the_family)
{
    Families families;
    const fs::path usual = families.usual("Ferrolance 3");
    const fs::path older = families.older("Ferrolance 3");
    fl3test::write_file(older / "pilots" / "ace.pil", "pilot");
    // CRLF lines naming the older folder are rewritten to the usual one with LF endings, while
    // `/elsewhere/m` lies outside and stays.
    fl3test::write_file(older / "fl3.cfg", "install=" + older.string() + "/games/fl3\r\nmusic=/elsewhere/m\r\n");
    // The expansion moved earlier; its configuration still names the main game's old folder.
    fl3test::write_file(families.usual("Jackal's Fen") / "fl3.cfg", "fl3_saves=" + older.string() + "/saves\n");
    // The sibling already moved: its older folder holds only a pointer to its usual one, and its
    // configuration is still repointed from the main game's older folder.
    fl3test::write_file(families.older("Jackal's Fen") / "data-folder.txt",
                        families.usual("Jackal's Fen").string() + "\n");
    // An empty usual folder does not stop the move, unlike one that holds a file.
    fs::create_directories(usual); // the preference folder exists, empty

    std::string out, err;
    EXPECT_EQ(resolve_captured(usual.string(), out, err), usual.string());
    EXPECT_EQ(out, "fl3: the family folder: " + older.string() + " moved to " + usual.string() +
                       " (a pointer left there for earlier versions)\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(fl3test::read_file(usual / "pilots" / "ace.pil"), "pilot");
    EXPECT_EQ(fl3test::read_file(usual / "fl3-data-folder.txt"),
              "The Ferrolance 3 data folder. Leave this file here.\n");
    EXPECT_EQ(fl3test::read_file(usual / "fl3.cfg"), "install=" + usual.string() + "/games/fl3\nmusic=/elsewhere/m\n");
    EXPECT_EQ(fl3test::read_file(families.usual("Jackal's Fen") / "fl3.cfg"),
              "fl3_saves=" + usual.string() + "/saves\n");
    EXPECT_EQ(fl3test::read_file(older / "data-folder.txt"), usual.string() + "\n");
    // After the move the older folder holds nothing but the pointer.
    EXPECT_EQ(std::distance(fs::directory_iterator(older), fs::directory_iterator()), 1);

    // The next start finds only the pointer there and moves nothing.
    EXPECT_EQ(resolve_captured(usual.string(), out, err), usual.string());
    EXPECT_EQ(out, "");
    EXPECT_EQ(fl3test::read_file(older / "data-folder.txt"), usual.string() + "\n");
}

TEST(Resolve, a_moved_folder_that_carried_a_pointer_passes_it_on)
{
    Families families;
    const fs::path usual = families.usual("Ferrolance 3");
    const fs::path older = families.older("Ferrolance 3");
    const fs::path elsewhere = families.dir / "big disk";
    // The empty marker makes `big disk` a data folder that the older folder's own pointer names.
    fl3test::write_file(elsewhere / "fl3-data-folder.txt", "");
    fl3test::write_file(older / "data-folder.txt", elsewhere.string() + "\n");
    fl3test::write_file(older / "notes.txt", "data");
    std::string out, err;
    EXPECT_EQ(resolve_captured(usual.string(), out, err), usual.string());
    // No marker is written into the usual folder, and the older pointer still names `big disk`.
    EXPECT_FALSE(fs::exists(usual / "fl3-data-folder.txt")) << "the data lives elsewhere";
    EXPECT_EQ(fl3test::read_file(older / "data-folder.txt"), elsewhere.string() + "\n");
}

TEST(Resolve, nothing_moves_onto_data_or_out_of_an_empty_older_folder)
{
    Families families;
    const fs::path usual = families.usual("Ferrolance 3");
    const fs::path older = families.older("Ferrolance 3");
    fl3test::write_file(older / "fl3.cfg", "old");
    // The usual folder already has data, so neither folder is touched and no pointer is written.
    fl3test::write_file(usual / "fl3.cfg", "new");
    std::string out, err;
    EXPECT_EQ(resolve_captured(usual.string(), out, err), usual.string());
    EXPECT_EQ(fl3test::read_file(older / "fl3.cfg"), "old");
    EXPECT_EQ(fl3test::read_file(usual / "fl3.cfg"), "new");
    EXPECT_FALSE(fs::exists(older / "data-folder.txt"));
    EXPECT_EQ(out, "");

    // A folder outside `Ironmark` has no `Pellucid` counterpart and is answered as given.
    EXPECT_EQ(resolve_captured((families.dir / "Other" / "Ferrolance 3").string(), out, err),
              (families.dir / "Other" / "Ferrolance 3").string())
        << "a folder outside the family has no older place";
}

TEST(Resolve, a_failed_move_keeps_the_older_folder_in_use)
{
    Families families;
    const fs::path usual = families.usual("Ferrolance 3");
    const fs::path older = families.older("Ferrolance 3");
    fl3test::write_file(older / "fl3.cfg", "old");
    // The first rename fails with EXDEV. `resolve` then answers the older folder, reports on
    // standard error, and leaves that folder without a pointer.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::rename, 1, EXDEV));
    std::string out, err;
    std::string answer = resolve_captured(usual.string(), out, err);
    qxkit::fileops::set_hook({});
    EXPECT_EQ(answer, older.string());
    EXPECT_EQ(err, "fl3: the family folder: cannot move " + older.string() + " to " + usual.string() + "; " +
                       older.string() + " stays in use\n");
    EXPECT_EQ(fl3test::read_file(older / "fl3.cfg"), "old");
    EXPECT_FALSE(fs::exists(older / "data-folder.txt"));
}

TEST(Resolve, a_portable_copy_is_never_migrated)
{
    Families families;
    const fs::path usual = families.usual("Ferrolance 3");
    fl3test::write_file(families.older("Ferrolance 3") / "fl3.cfg", "old");
    fl3test::write_file(families.dir / "program" / "portable.txt", "");
    // A `portable.txt` beside the program turns portable mode on. `resolve` answers the usual path
    // without creating it or touching the older folder.
    sdlfe::set_portable_mode(sdlfe::detect_portable_mode((families.dir / "program").string()));
    std::string out, err;
    std::string answer = resolve_captured(usual.string(), out, err);
    // Portable mode is reset so later tests run in the normal mode.
    sdlfe::set_portable_mode(sdlfe::PortableMode());
    EXPECT_EQ(answer, usual.string());
    EXPECT_FALSE(fs::exists(usual));
    EXPECT_EQ(fl3test::read_file(families.older("Ferrolance 3") / "fl3.cfg"), "old");
}
