/*
 * Drives the launcher's data move step by step without its window. confirm_move checks the target
 * and words the question, and start_move runs the move as a background job. finish_data_move
 * applies the result to the launcher's records and asks about the old copy; old_copy_removal_job
 * and finish_old_copy_removal then remove that copy and report. The fixture builds a usual folder
 * whose pointer names "old", fills "old" with a marker and two files, and makes a launcher that
 * writes there. finish_job waits for whichever job is running.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <filesystem>
#include <string>

#include "common/closing.h"
#include "common/config.h"
#include "datafolder/data_folder.h"
#include "datafolder/usual_folder.h"
#include "launcher/launcher.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::read_file;
using fl3test::write_file;

namespace {

// A launcher whose main game's data lies in "old" (named by the pointer of the usual folder).
class DataMoveOperation : public testing::Test {
protected:
    void SetUp() override
    {
        write_file(usual / qxkit::data_folder::pointer_name, old.string() + "\n");
        write_file(old / qxkit::data_folder::marker_name, qxkit::data_folder::marker_text(sdlfe::own::data_game()));
        write_file(old / "save.sav", "a save");
        write_file(old / "pilots/ace.dat", "a pilot");
        sdlfe::LauncherOptions options;
        options.write_dir = old.string();
        launcher = std::make_unique<sdlfe::Launcher>(options);
    }
    void TearDown() override
    {
        // The running slot is emptied before the launcher is destroyed, so its destruction sees no
        // game running. set_closing(false) then clears the closing flag so it cannot carry into
        // the next test.
        launcher->running[0].process = nullptr;
        launcher.reset();
        sdlfe::set_closing(false);
    }

    sdlfe::own::Result finish_job()
    {
        // Polls every 10 ms and gives up after 60000 ms of waiting; the result is taken whether or
        // not the job finished.
        for (int waited = 0; !launcher->work->done.load() && waited < 60000; waited += 10)
            SDL_Delay(10);
        return launcher->work->take_result();
    }

    fl3test::TempDir dir;
    fs::path usual = dir / "usual";
    fs::path old = dir / "old";
    // Declared after usual because members are built in declaration order and this guard reads
    // usual.string(); dir comes before usual and old for the same reason.
    fl3test::ScopedEnv usual_env{"FL3_USUAL_FOLDER", usual.string()};
    std::unique_ptr<sdlfe::Launcher> launcher;
};

} // namespace

TEST_F(DataMoveOperation, the_confirmation_counts_the_files_and_a_refusal_stays_on_the_data_screen)
{
    // Two small files round to 0.00 GB. Free space on the disk varies, so only the start and the
    // end of the sentence are checked.
    launcher->confirm_move((dir / "new").string());
    EXPECT_EQ(launcher->screen, sdlfe::screen_confirm);
    EXPECT_EQ(launcher->confirm_kind, sdlfe::confirm_move_data);
    EXPECT_EQ(
        launcher->confirm_words.rfind("Move your data to " + (dir / "new").string() + "?\n\n2 files, 0.00 GB, ", 0), 0u)
        << launcher->confirm_words;
    EXPECT_NE(launcher->confirm_words.find(" GB free there. The old copy stays until you choose."), std::string::npos);

    // Choosing the folder the data is already in is refused on the data screen, with a status that
    // is not marked good.
    launcher->confirm_move(old.string());
    EXPECT_EQ(launcher->screen, sdlfe::screen_data);
    EXPECT_EQ(launcher->status_line, "Your data is already in that folder.");
    EXPECT_FALSE(launcher->status_good);
}

TEST_F(DataMoveOperation, the_move_job_moves_the_data_and_keeps_the_list_for_the_removal)
{
    launcher->move_target = (dir / "new").string();
    launcher->start_move();
    ASSERT_TRUE(launcher->work);
    EXPECT_EQ(launcher->work->kind, sdlfe::job_move_data);
    EXPECT_EQ(launcher->screen, sdlfe::screen_work);
    sdlfe::own::Result result = finish_job();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Your data is now in " + (dir / "new").string() + ".");
    EXPECT_EQ(launcher->old_data_folder, old.string());
    ASSERT_TRUE(launcher->moved_files);
    // moved_files holds the moved files as paths relative to the data folder with '/' separators,
    // and it is kept for the later removal of the old copy.
    EXPECT_EQ(*launcher->moved_files, (std::vector<std::string>{"pilots/ace.dat", "save.sav"}));

    const sdlfe::own::Job removal =
        launcher->old_copy_removal_job(old.string(), (dir / "new").string(), usual.string(), *launcher->moved_files);
    // The job is called directly with a progress callback that always returns true, and it removes
    // the old folder completely.
    sdlfe::own::Result removed = removal([](const sdlfe::own::Progress&) { return true; });
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.message, "The old copy is removed.");
    EXPECT_FALSE(fs::exists(old));
}

// While the main game or the expansion runs it writes its saves into the data folder: neither a
// move nor a removal of the old copy may start then.
TEST_F(DataMoveOperation, nothing_moves_or_goes_while_the_game_runs)
{
    int stand_in = 0;
    // A non-null process in the first running slot is what makes each of the three steps below
    // refuse.
    launcher->running[0].process = reinterpret_cast<SDL_Process*>(&stand_in);
    const std::string refusal = "Close Ferrolance 3 first. Nothing was changed.";

    launcher->confirm_move((dir / "new").string());
    EXPECT_EQ(launcher->status_line, refusal);
    EXPECT_EQ(launcher->screen, sdlfe::screen_data);

    launcher->move_target = (dir / "new").string();
    launcher->status_line.clear();
    launcher->start_move();
    EXPECT_EQ(launcher->status_line, refusal);
    EXPECT_FALSE(launcher->work);

    write_file(dir / "new/save.sav", "a save");
    sdlfe::own::Result removed =
        launcher->old_copy_removal_job(old.string(), (dir / "new").string(), usual.string(),
                                       {"save.sav"})([](const sdlfe::own::Progress&) { return true; });
    // The refused removal leaves the old save in place and writes no marker into the new folder.
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.message, refusal);
    EXPECT_EQ(read_file(old / "save.sav"), "a save");
    EXPECT_FALSE(fs::exists(dir / "new/fl3-data-folder.txt")) << "nothing was written";
}

// After a move of the main game's data, every record of the launcher that lay under the old
// folder follows the data, and every game started later is told the new folder.
TEST_F(DataMoveOperation, a_finished_move_re_points_the_launchers_records_and_asks_about_the_old_copy)
{
    const std::string moved = (dir / "new").string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> after;
    };
    // A --write-dir with a value has that value replaced. Without one, a new pair is appended. A
    // trailing --write-dir with no value stays, and a new pair follows it.
    const std::vector<Case> cases{
        {"no --write-dir", {"--windowed"}, {"--windowed", "--write-dir", moved}},
        {"a --write-dir with a value",
         {"--write-dir", old.string(), "--windowed"},
         {"--write-dir", moved, "--windowed"}},
        {"a trailing --write-dir has no value",
         {"--windowed", "--write-dir"},
         {"--windowed", "--write-dir", "--write-dir", moved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launcher->options.write_dir = old.string();
        launcher->options.start_args = c.arguments;
        // install lies under old and is re-rooted under the new folder, so 'old/install' becomes
        // 'new/install'. The fl1 files folder lies elsewhere and keeps its path.
        launcher->options.install = (old / "install").string();
        launcher->fl1_game.files_folder = (dir / "elsewhere/fl1").string();
        launcher->old_data_folder = old.string();
        launcher->move_target = moved;
        launcher->moved_files = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"save.sav"});
        launcher->status_line = "as it was";
        // A successful, not stopped result, carrying the sentence the move job gives.
        launcher->finish_data_move({true, false, "Your data is now in " + moved + ".", "", {}, ""});

        EXPECT_EQ(launcher->options.start_args, c.after);
        EXPECT_EQ(launcher->options.write_dir, moved);
        EXPECT_EQ(launcher->options.install, (dir / "new/install").string());
        EXPECT_EQ(launcher->fl1_game.files_folder, (dir / "elsewhere/fl1").string()) << "not under the old folder";
        EXPECT_EQ(launcher->old_data_files, std::vector<std::string>{"save.sav"});
        EXPECT_EQ(launcher->screen, sdlfe::screen_confirm);
        EXPECT_EQ(launcher->confirm_kind, sdlfe::confirm_old_copy);
        EXPECT_EQ(launcher->confirm_words, "Your data is now in " + moved + ".\n\nThe old copy is still in " +
                                               old.string() + ".\nRemove it? Log files stay there.");
        // The status line is left alone; the sentence goes into the old-copy question instead.
        EXPECT_EQ(launcher->status_line, "as it was");
    }
}

TEST_F(DataMoveOperation, a_move_of_the_expansions_data_moves_its_folder_in_use_only_when_it_lay_under_the_old_one)
{
    const fs::path jf_old = dir / "jf-old";
    const fs::path jf_new = dir / "jf-new";
    struct Case {
        std::string in_use;
        std::string after;
    };
    const std::vector<Case> cases{
        {(jf_old / "install").string(), (jf_new / "install").string()},
        {(dir / "games/jf").string(), (dir / "games/jf").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_use);
        (void)sdlfe::set_config_value(old.string(), "jf_install", "as configured");
        // files_game = 1 makes the move apply to the expansion, whose data folder is jf_old. The
        // jf_install value was first set in the main game's config so the test can see whether it
        // gets rewritten.
        launcher->files_game = 1;
        launcher->expansion_install.folder = c.in_use;
        launcher->options.jf_install = c.in_use;
        launcher->options.jf_write_dir = jf_old.string();
        launcher->old_data_folder = jf_old.string();
        launcher->move_target = jf_new.string();
        launcher->finish_data_move({true, false, "Your data is now in " + jf_new.string() + ".", "", {}, ""});

        EXPECT_EQ(launcher->expansion_install.folder, c.after);
        EXPECT_EQ(launcher->options.jf_install, c.after);
        // The config value is rewritten only when the folder in use moved; a folder outside jf_old
        // keeps the configured text.
        EXPECT_EQ(sdlfe::read_config_key(old.string(), "jf_install"), c.after == c.in_use ? "as configured" : c.after);
        EXPECT_EQ(launcher->expansion_write_dir(), jf_new.string());
        EXPECT_EQ(launcher->options.write_dir, old.string()) << "the main game's data stayed";
        EXPECT_EQ(launcher->screen, sdlfe::screen_confirm);
    }
}

TEST_F(DataMoveOperation, a_failed_or_stopped_move_changes_no_record)
{
    for (const bool cancelled : {false, true}) {
        launcher->options.start_args = {"--windowed"};
        launcher->old_data_folder = old.string();
        launcher->move_target = (dir / "new").string();
        launcher->finish_data_move(
            {false, cancelled, cancelled ? "Stopped. Nothing was changed." : "No room.", "", {}, ""});
        EXPECT_EQ(launcher->status_line, cancelled ? "Stopped. Nothing was changed." : "No room.");
        // A stop counts as good news on the status line and a failure does not. Either way the
        // launcher returns to the data screen and keeps its records.
        EXPECT_EQ(launcher->status_good, cancelled);
        EXPECT_EQ(launcher->screen, sdlfe::screen_data);
        EXPECT_EQ(launcher->options.write_dir, old.string());
        EXPECT_EQ(launcher->options.start_args, std::vector<std::string>{"--windowed"});
    }
}

// In automated runs FL3_LAUNCHER_MOVE_OLD answers the question about the old copy: "remove"
// removes it, any other value keeps it.
TEST_F(DataMoveOperation, the_automated_answer_about_the_old_copy)
{
    const std::string moved = (dir / "new").string();
    for (const std::string answer : {"remove", "keep"}) {
        SCOPED_TRACE(answer);
        fl3test::ScopedEnv env("FL3_LAUNCHER_MOVE_OLD", answer);
        launcher->options.write_dir = old.string();
        launcher->old_data_folder = old.string();
        launcher->move_target = moved;
        // An empty file list is enough here, because only the choice between starting a removal
        // and keeping the copy is checked.
        launcher->moved_files = std::make_shared<std::vector<std::string>>();
        launcher->finish_data_move({true, false, "Your data is now in " + moved + ".", "", {}, ""});
        if (answer == "remove") {
            ASSERT_TRUE(launcher->work);
            EXPECT_EQ(launcher->work->kind, sdlfe::job_remove_old_copy);
            EXPECT_EQ(launcher->screen, sdlfe::screen_work);
            (void)finish_job();
            // The removal job is waited for just above and dropped here, so the next answer starts
            // with no job.
            launcher->work.reset();
        } else {
            EXPECT_FALSE(launcher->work);
            EXPECT_EQ(launcher->status_line, "The old copy stays in " + old.string() + ".");
            EXPECT_EQ(launcher->screen, sdlfe::screen_main);
        }
    }
}

TEST_F(DataMoveOperation, the_end_of_the_removal_shows_its_sentence_on_the_main_screen)
{
    // The flag is set beforehand to show that ending the removal clears it.
    launcher->own_files_screen = true;
    launcher->finish_old_copy_removal(
        {false, false, "2 files of the old copy could not be removed, in /o.", "", {}, ""});
    EXPECT_EQ(launcher->status_line, "2 files of the old copy could not be removed, in /o.");
    EXPECT_FALSE(launcher->status_good);
    EXPECT_FALSE(launcher->own_files_screen);
    EXPECT_EQ(launcher->screen, sdlfe::screen_main);
}
