/*
 * Exercises the Launcher object without calling its run: what a fresh object holds, the
 * environment variables its constructor reads, and how its destructor leaves a status request that
 * lives on a detached thread. A destroyed Launcher leaves the process-wide closing flag set, so
 * the fixture's TearDown clears it for the next test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/closing.h"
#include "common/detached.h"
#include "launcher/launcher.h"
#include "support/scoped_env.h"

namespace {

class LauncherObject : public testing::Test {
protected:
    void TearDown() override { sdlfe::set_closing(false); }
};

} // namespace

TEST_F(LauncherObject, built_and_dropped_without_a_run_it_opens_nothing_and_leaves_the_closing_flag_set)
{
    {
        // The closing flag stays clear while the object lives and becomes set only when it is
        // destroyed at the end of this block.
        sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
        EXPECT_FALSE(sdlfe::is_closing());
        EXPECT_EQ(launcher.window, nullptr);
        EXPECT_EQ(launcher.screen, sdlfe::screen_main);
        EXPECT_EQ(launcher.self_update_state, 2);
        EXPECT_EQ(launcher.self_update_text, "Could not check for updates");
        EXPECT_EQ(launcher.running[9].last_status_read, -1e9);
        EXPECT_TRUE(launcher.status_good);
        EXPECT_TRUE(launcher.items_changed);
    }
    EXPECT_TRUE(sdlfe::is_closing());
}

TEST_F(LauncherObject, the_frame_limit_and_pick_other_come_from_the_environment)
{
    struct Row {
        std::optional<std::string> frames;
        int limit;
    };
    // A value that is not a number, such as "abc", gives the same limit of 0 as an unset variable.
    for (const Row& row : std::vector<Row>{{"3", 3}, {"0", 0}, {"abc", 0}, {std::nullopt, 0}}) {
        fl3test::ScopedEnv frames("FL3_LAUNCHER_FRAMES", row.frames);
        sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
        EXPECT_EQ(launcher.frame_limit, row.limit) << row.frames.value_or("unset");
    }
    // Any set value turns pick_other on, the empty string included; only an unset variable leaves
    // it off.
    for (const auto& value : std::vector<std::optional<std::string>>{"", "1", std::nullopt}) {
        fl3test::ScopedEnv pick("FL3_LAUNCHER_PICK_OTHER", value);
        sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
        EXPECT_EQ(launcher.pick_other, value.has_value());
    }
}

// A status asked again on a detached thread that never answers: the destructor waits a bounded
// time and returns; the thread keeps the record alive, and the record counts as a detached holder
// until the thread lets it go.
TEST_F(LauncherObject, an_unanswered_later_ask_is_left_to_its_thread)
{
    // held shares ownership of the record, so the record outlives the Launcher destroyed below.
    std::shared_ptr<sdlfe::Launcher::LaterAsk> held;
    {
        sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
        launcher.later_asks[1] = std::make_shared<sdlfe::Launcher::LaterAsk>();
        held = launcher.later_asks[1];
        EXPECT_TRUE(launcher.later_asks_pending());
        EXPECT_EQ(sdlfe::detached_alive(), 1);
    }
    // After the launcher's destructor, held is the only owner left, yet the detached count still
    // includes the record.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(sdlfe::detached_gone_within(0));
    // The last reference is dropped on another thread; only that release lets detached_gone_within
    // return true.
    std::thread thread([record = std::move(held)]() mutable { record.reset(); });
    EXPECT_TRUE(sdlfe::detached_gone_within(60000));
    thread.join();
    EXPECT_EQ(sdlfe::detached_alive(), 0);
}
