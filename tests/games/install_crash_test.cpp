#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "games/carry_over.h"
#include "games/copy_fixture.h"
#include "games/crash_loop.h"
#include "games/install_file.h"
#include "games/install_release.h"
#include "games/recovery.h"
#include "games/release_fixture.h"
#include "games/staging.h"
#include "games/swap_names.h"
#include "support/folder_tree.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;

namespace {

FolderTree games_folder_player_files()
{
    return {{"install", "folder"},
            {"install/orig.dat", "file:original"},
            {"saves", "folder"},
            {"saves/slot1", "file:slot one"}};
}

// Where an install can go, what is there before it, and how the next run recovers.
struct Layout {
    const char* label;
    FolderTree before; // under the test folder: "games/..." and "own/..."
    bool own_folder;   // the copy goes to "own" (by a swap) rather than "games/fl3"
};

const std::vector<Layout> layouts = {
    {"an update in the games folder",
     joined({{{"games/rebuild-games.txt", "file:# games\n"}},
             under("games/fl3", joined({old_copy(), games_folder_player_files()}))}),
     false},
    {"an update in the game's own folder", under("own", joined({game_folder_records(), player_files(), old_copy()})),
     true},
    {"a first install into a new own folder", {}, true},
};

// What the launcher runs before it touches the folders again: the recovery when it locates the
// game, and the clearing of a staging folder that an install does first.
bool recover(const fs::path& root, bool own_folder)
{
    std::string error;
    bool ok = true;
    if (own_folder)
        sdlfe::games::recover_swap(root / "own", fl3);
    else
        ok = sdlfe::games::recover_games_folder_copy((root / "games").string(), fl3, error);
    (void)sdlfe::games::clear_marked_folder(root / "games/.incoming", ".rebuild-staging", error);
    return ok;
}

// The state as far as it matters. A games index counts only by its existence, and the one an
// install makes in the games folder before anything else, or a claim in a game's own folder, may
// be there or not; a game's own folder that holds nothing but the record of a claim is as good
// as none.
FolderTree normalized(FolderTree tree)
{
    tree.erase("games/rebuild-games.txt");
    tree.erase("own/rebuild-games.txt");
    bool only_claimed = tree.count("own") != 0;
    for (const auto& [path, what] : tree) {
        if (path.starts_with("own/") && path != "own/rebuild-games.txt" && path != "own/rebuild-game-folder.txt")
            only_claimed = false;
    }
    if (only_claimed) {
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first == "own" || it->first.starts_with("own/") ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// Drives `install` through every stop for each layout: after a stop and the recovery (itself
// stopped at every call and run again) the folders hold what they held before or what a whole
// install leaves, and the next install succeeds and leaves exactly that. The stopped installs run
// side by side, each on folders of its own, since a release install mostly waits for its download.
void check_every_stop(const std::function<bool(const fs::path& root, bool own_folder)>& install,
                      const std::vector<Layout>& which, bool stop_the_recovery_too)
{
    for (const Layout& layout : which) {
        TempDir dir;
        auto prepare = [&](const fs::path& root) {
            fs::remove_all(root);
            make_folder_tree(root, with_folders(layout.before));
            fs::create_directories(root / "games");
        };
        fs::path reference = dir / "reference";
        prepare(reference);
        const FolderTree before = normalized(folder_tree(reference));
        bool ok = false;
        int calls = count_file_operations([&] { return install(reference, layout.own_folder); }, ok);
        ASSERT_TRUE(ok) << layout.label;
        const FolderTree after = normalized(folder_tree(reference));
        ASSERT_GT(calls, 10) << layout.label;

        auto root_at = [&](int k) { return dir / ("stopped-at-" + std::to_string(k)); };
        std::vector<std::pair<int, std::function<bool()>>> stopped;
        std::vector<std::pair<int, std::function<bool()>>> next;
        for (int k = 1; k <= calls; ++k) {
            prepare(root_at(k));
            stopped.emplace_back(k, [&, root = root_at(k)] { return install(root, layout.own_folder); });
            next.emplace_back(0, [&, root = root_at(k)] { return install(root, layout.own_folder); });
        }
        std::vector<ChildEnd> ends = run_stopped_together(stopped, 12);
        for (int k = 1; k <= calls; ++k) {
            ASSERT_EQ(ends[k - 1], ChildEnd::stopped) << layout.label << ": the install did not stop at " << k;
            fs::path root = root_at(k);
            auto check = [&](int j) {
                FolderTree now = normalized(folder_tree(root));
                ASSERT_TRUE(now == before || now == after)
                    << layout.label << ": stopped at " << k << ", recovery at " << j << ":\n"
                    << describe(now);
            };
            if (stop_the_recovery_too) {
                recover_at_every_stop(
                    root, [&] { return recover(root, layout.own_folder); }, check);
            } else {
                (void)recover(root, layout.own_folder);
                check(0);
            }
        }
        ends = run_stopped_together(next, 12);
        for (int k = 1; k <= calls; ++k) {
            ASSERT_EQ(ends[k - 1], ChildEnd::finished) << layout.label << ": the install after the stop at " << k;
            ASSERT_EQ(normalized(folder_tree(root_at(k))), after)
                << layout.label << ": the install after the stop at " << k;
        }
    }
}

} // namespace

TEST(InstallCrash, a_picked_zip)
{
    TempDir picked;
    fs::path zip = picked / "Ferro3-v2.0.0-win64.zip";
    write_file(zip, zip_bytes(release_entries("2.0.0", stamped_program("2.0.0"))));
    std::string digest = sdlfe::sha256_hex(read_file(zip).data(), read_file(zip).size());
    check_every_stop(
        [&](const fs::path& root, bool own_folder) {
            auto folder_of = [&](upgrades::update::Game) {
                return own_folder ? (root / "own").string() : std::string();
            };
            testing::internal::CaptureStdout();
            sdlfe::games::Done done =
                sdlfe::games::install_file((root / "games").string(), folder_of, zip.string(), digest, {});
            testing::internal::GetCapturedStdout();
            return done.ok;
        },
        layouts, true);
}

// The same for an install from a release home. What it adds to the picked zip's install is the
// download before the first change, so the recovery is not stopped again here (the picked zip's
// test does that for the same states), and each install downloads while the others do.
TEST(InstallCrash, a_release)
{
    ReleaseHome home;
    upgrades::update::Release release =
        home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", stamped_program("2.0.0"))));
    check_every_stop(
        [&](const fs::path& root, bool own_folder) {
            std::string folder = (root / (own_folder ? "own" : "games")).string();
            // Each install downloads into a temporary folder of its own: several run at once.
            TempRootIn tmp(root.string() + "-tmp");
            testing::internal::CaptureStdout();
            sdlfe::games::Done done = sdlfe::games::install_release(folder, fl3, release, {}, nullptr, own_folder);
            std::string log = testing::internal::GetCapturedStdout();
            if (!done.ok)
                std::fprintf(stderr, "%s\n%s\n", done.text.c_str(), log.c_str());
            return done.ok;
        },
        {layouts[0], layouts[1]}, false);
}
