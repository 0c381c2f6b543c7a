#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <filesystem>
#include <string>

#include "common/closing.h"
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
        launcher->running[0].process = nullptr;
        launcher.reset();
        sdlfe::set_closing(false);
    }

    sdlfe::own::Result finish_job()
    {
        for (int waited = 0; !launcher->work->done.load() && waited < 60000; waited += 10)
            SDL_Delay(10);
        return launcher->work->take_result();
    }

    fl3test::TempDir dir;
    fs::path usual = dir / "usual";
    fs::path old = dir / "old";
    fl3test::ScopedEnv usual_env{"FL3_USUAL_FOLDER", usual.string()};
    std::unique_ptr<sdlfe::Launcher> launcher;
};

} // namespace

TEST_F(DataMoveOperation, the_confirmation_counts_the_files_and_a_refusal_stays_on_the_data_screen)
{
    launcher->confirm_move((dir / "new").string());
    EXPECT_EQ(launcher->screen, sdlfe::screen_confirm);
    EXPECT_EQ(launcher->confirm_kind, sdlfe::confirm_move_data);
    EXPECT_EQ(
        launcher->confirm_words.rfind("Move your data to " + (dir / "new").string() + "?\n\n2 files, 0.00 GB, ", 0), 0u)
        << launcher->confirm_words;
    EXPECT_NE(launcher->confirm_words.find(" GB free there. The old copy stays until you choose."), std::string::npos);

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
    EXPECT_EQ(*launcher->moved_files, (std::vector<std::string>{"pilots/ace.dat", "save.sav"}));

    const sdlfe::own::Job removal =
        launcher->old_copy_removal_job(old.string(), (dir / "new").string(), usual.string(), *launcher->moved_files);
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
    EXPECT_FALSE(removed.ok);
    EXPECT_EQ(removed.message, refusal);
    EXPECT_EQ(read_file(old / "save.sav"), "a save");
    EXPECT_FALSE(fs::exists(dir / "new/fl3-data-folder.txt")) << "nothing was written";
}
