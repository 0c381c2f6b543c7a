// A job held by the launcher, running or finished and not yet taken, is left alone by every press,
// pick and flow that would start another: the player is told why, and the held job ends through
// finish_work as usual.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "operations/launcher_fixture.h"
#include "support/fake_game.h"
#include "support/wait_until.h"

using namespace fl3test;
using sdlfe::Launcher;

namespace {

class HeldJob : public LauncherTest {
protected:
    void SetUp() override
    {
        // The write folder sits in the fixture's folder. The fake main game answers the status
        // request with files in the missing state, which gives the launcher a status it can act
        // on.
        options.write_dir = (dir / "write").generic_string();
        options.fl3_program = main_game.path();
        main_game.stamp("1.4.0");
        main_game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\",\"setup\":1,"
                         "\"play\":1,\"files\":{\"state\":\"missing\"}}\n");
    }

    // The launcher with the main game's status taken and a GET GAME FILES job running on a card
    // until it is cancelled.
    Launcher& make_busy()
    {
        Launcher& l = make();
        (void)logged([&] { l.ask_status(0); });
        EXPECT_TRUE(l.answered[0]) << l.status_text[0];
        // The job is put straight into l.work rather than started by any launcher action, so every
        // row meets the same held job.
        l.work = std::make_unique<sdlfe::Work>();
        l.work->kind = sdlfe::job_original_files;
        (void)logged([&] {
            // The job reports half progress every 2 ms until report returns false, and then
            // returns a cancelled result with the message "Stopped.", which finish_job is later
            // expected to log.
            l.work->start("GETTING THE ORIGINAL GAME FILES", [](const sdlfe::own::ProgressCallback& report) {
                while (report(sdlfe::own::Progress{"Downloading", 0.5, ""}))
                    SDL_Delay(2);
                sdlfe::own::Result result;
                result.cancelled = true;
                result.message = "Stopped.";
                return result;
            });
        });
        // files_on_card is set by hand so each row can check that a refused start does not clear
        // it.
        l.files_on_card = true;
        return l;
    }

    FakeGame main_game{dir / "fl3"};
};

} // namespace

TEST_F(HeldJob, is_left_alone_by_every_start_and_the_player_is_told_why)
{
    struct Row {
        const char* label;
        // Each row is a different entry point that would start new work, set up in whatever state
        // that entry point needs before it is called.
        std::function<void(Launcher&)> start;
    };
    const Row rows[] = {
        {"the main card, its found copy offered",
         [](Launcher& l) {
             l.main_install.found = true;
             l.main_install.offered = true;
             l.main_install.folder = "/games/fl3";
             l.activate(1);
         }},
        {"a copy picked on the GAME FILES screen", [](Launcher& l) { l.picked(sdlfe::pick_copy, "/media/disc"); }},
        {"a disc picked for ADD FROM MY DISC", [](Launcher& l) { l.picked(sdlfe::pick_disc, "/media/disc"); }},
        {"INSTALL on the found-copy question",
         [](Launcher& l) {
             l.screen = sdlfe::screen_confirm;
             l.confirm_kind = sdlfe::confirm_found_copy;
             l.activate(30);
         }},
        {"the movie conversion", [](Launcher& l) { l.convert_movies([] {}); }},
        // A conversion PLAY could not start is offered again at the next PLAY, so the second press
        // must not start the game past the waiting movies either.
        {"PLAY twice, the movies waiting",
         [](Launcher& l) {
             l.main_install.found = true;
             l.main_install.folder = l.options.write_dir;
             l.status[0].where = l.options.write_dir;
             l.status[0].pending = {"movies"};
             l.activate(1);
             // The second press is the case the comment above guards: PLAY must not get past the
             // waiting movies while the job is held.
             l.activate(1);
         }},
        {"a catalog game's kit looking",
         [](Launcher& l) {
             l.kit_files.game = 3;
             l.kit_look("/media/disc");
         }},
        {"a catalog game's kit installing",
         [](Launcher& l) {
             l.kit_files.game = 3;
             l.kit_install();
         }},
        {"GET GAME FILES", [](Launcher& l) { (void)l.get_original(0); }},
        {"GET GAME FILES on the card", [](Launcher& l) { l.activate(230); }},
        {"GET GAME FILES on the GAME FILES screen",
         [](Launcher& l) {
             l.screen = sdlfe::screen_find;
             l.own_files_screen = true;
             l.files_game = 0;
             l.activate(240);
         }},
        {"an install",
         [](Launcher& l) {
             l.game_checks[0].verdict = upgrades::update::GameCheck::offered;
             l.game_checks[0].release.tag = "v1.5.0";
             l.install_game_now(0);
         }},
        {"a downloaded file picked", [](Launcher& l) { l.picked(sdlfe::pick_download, "/downloads/fl3.zip"); }},
        {"a downloaded file installed",
         [](Launcher& l) {
             l.picked_file.zip = "/downloads/fl3.zip";
             l.install_file_go();
         }},
        {"an uninstall",
         [](Launcher& l) {
             l.page_game = 0;
             l.launcher_copy[0] = true;
             l.uninstall_go(false);
         }},
        {"a data move", [](Launcher& l) { l.start_move(); }},
        {"the old copy's removal", [](Launcher& l) { l.start_old_copy_removal(); }},
        {"the launcher's own update",
         [](Launcher& l) {
             l.update_offer = std::make_shared<upgrades::update::Verdict>();
             l.update_offer->release.tag = "v2.5.0";
             l.update_screen_verdict = l.update_offer;
             l.start_launcher_download();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Every row builds a fresh launcher with its own held job, so a row that replaces or
        // finishes the job cannot affect the next row.
        Launcher& l = make_busy();
        const sdlfe::Work* held = l.work.get();
        const std::string log = logged([&] { row.start(l); });
        EXPECT_EQ(l.status_line,
                  "GETTING THE ORIGINAL GAME FILES is still under way: wait for it to end, or CANCEL it.");
        EXPECT_FALSE(l.status_good);
        EXPECT_TRUE(l.files_on_card) << "the job still shows on its card";
        EXPECT_EQ(main_game.runs().size(), 1u) << "only the status was asked: " << log;
        // The held job is compared by pointer, so a replacement job with the same kind and title
        // would still fail.
        const bool kept = l.work.get() == held;
        EXPECT_TRUE(kept) << "the held job was replaced";
        // The cancel-and-finish steps run only when the job was kept, because a replaced job would
        // not be the one whose result is checked.
        if (kept) {
            EXPECT_FALSE(l.work->cancel.load());
            // The held job still ends through finish_work: CANCEL, then its result is taken.
            l.work->cancel.store(true);
            const std::string finished = finish_job();
            EXPECT_FALSE(l.work);
            EXPECT_FALSE(l.files_on_card);
            EXPECT_NE(finished.find("fl3: launcher: Stopped.\n"), std::string::npos) << finished;
        }
        // The launcher, the closing flag and the fake game's log are all reset before the next row
        // builds its launcher.
        launcher.reset();
        sdlfe::set_closing(false);
        std::filesystem::remove(main_game.log_path());
    }
}

// A finished job whose result finish_work has not taken yet is held as well: its result is not lost.
TEST_F(HeldJob, that_has_ended_keeps_its_result_for_finish_work)
{
    Launcher& l = make_busy();
    // Cancelling and then waiting for done leaves a job that has ended but whose result has not
    // been taken yet.
    l.work->cancel.store(true);
    ASSERT_TRUE(wait_until([&] { return l.work->done.load(); }));
    const sdlfe::Work* held = l.work.get();
    (void)logged([&] { l.picked(sdlfe::pick_copy, "/media/disc"); });
    ASSERT_EQ(l.work.get(), held);
    EXPECT_EQ(l.status_line, "GETTING THE ORIGINAL GAME FILES is still under way: wait for it to end, or CANCEL it.");
    // The result is still the cancelled one the job returned, so the refused pick did not consume
    // it.
    EXPECT_TRUE(l.work->take_result().cancelled);
}
