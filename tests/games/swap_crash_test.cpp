#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "games/copy_fixture.h"
#include "games/crash_loop.h"
#include "games/recovery.h"
#include "games/swap.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;

// A swap stopped at any file operation, then recovered (the recovery itself stopped anywhere and
// run again), leaves exactly the installed copy or the new one, with the player's files as they
// were and no working folder; the next swap then succeeds.
TEST(SwapCrash, every_stop_ends_in_one_whole_copy)
{
    TempDir dir;
    fs::path g = dir / "g";
    const FolderTree before = joined({game_folder_records(), player_files(), old_copy()});
    const FolderTree after = joined({game_folder_records(), player_files(), new_copy()});
    auto stage = [&] { make_folder_tree(g / ".rebuild-part", staged(new_copy())); };
    auto swap = [&] {
        std::string error;
        return sdlfe::games::swap_in(g, fl3, error);
    };

    int calls = for_every_stop(
        [&] {
            fs::remove_all(g);
            make_folder_tree(g, before);
            stage();
        },
        swap,
        [&](int k) {
            recover_at_every_stop(
                g,
                [&] {
                    sdlfe::games::recover_swap(g, fl3);
                    return true;
                },
                [&](int j) {
                    FolderTree now = folder_tree(g);
                    ASSERT_TRUE(now == before || now == after)
                        << "swap stopped at " << k << ", recovery at " << j << ":\n"
                        << describe(now);
                });
            if (folder_tree(g) == before) {
                stage();
                ASSERT_TRUE(swap()) << "the swap after the stop at " << k;
                ASSERT_EQ(folder_tree(g), after) << "the swap after the stop at " << k;
            }
        });
    EXPECT_GT(calls, 20);
}
