/*
 * Tests how picker requests are answered through a shared PickerAnswer record. picker_reference
 * hands out a raw pointer that owns one reference. picker_answered writes the first chosen path,
 * or cancelled, into the record and drops that reference. show_picker consults two replaceable
 * hooks, unattended and picker_opener, which HookedPickers swaps out for the length of one test.
 * The Launcher tests check that a record outlives its Launcher and how ask_file and ask_folder
 * fill launcher.picker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "launcher/pickers.h"

namespace {

// Replaces the two hooks for one test and puts the program's own back afterwards.
struct HookedPickers {
    // Member initialisers run before the constructor body, so these hold the program's own hooks
    // before they are replaced.
    std::function<bool()> unattended = qxkit::sdl::unattended();
    std::function<void(const qxkit::sdl::PickerAsk&)> opener = qxkit::sdl::picker_opener();
    std::vector<qxkit::sdl::PickerAsk> asked;

    explicit HookedPickers(bool nobody_there)
    {
        qxkit::sdl::unattended() = [nobody_there] { return nobody_there; };
        qxkit::sdl::picker_opener() = [this](const qxkit::sdl::PickerAsk& ask) { asked.push_back(ask); };
    }
    // Restores the hooks even when an ASSERT ends a test early, since the object is still
    // destroyed.
    ~HookedPickers()
    {
        qxkit::sdl::unattended() = unattended;
        qxkit::sdl::picker_opener() = opener;
    }
};

struct Seen {
    int what = 0;
    std::string path;
    bool answered = false;
    bool cancelled = false;
};

Seen answer_of(const std::shared_ptr<sdlfe::PickerAnswer>& answer)
{
    // Reads under the record's mutex, so all four fields are taken together.
    std::lock_guard lock(answer->mutex);
    return {answer->what, answer->path, answer->answered, answer->cancelled};
}

// A Launcher's destructor leaves the closing flag set; later tests of this program fetch and run.
class PickersOfLauncher : public testing::Test {
protected:
    void TearDown() override { sdlfe::set_closing(false); }
};

} // namespace

TEST(Pickers, the_callback_takes_the_first_path_and_counts_an_error_or_an_empty_list_as_cancelled)
{
    struct Row {
        std::vector<const char*> files; // empty: no list at all (an error)
        std::string path;
        bool cancelled;
    };
    const std::vector<Row> rows = {
        {{"/a/game.zip", "/b/other.zip", nullptr}, "/a/game.zip", false},
        {{nullptr}, "", true},
        {{}, "", true},
    };
    for (const Row& row : rows) {
        auto answer = std::make_shared<sdlfe::PickerAnswer>();
        // The second row's list holds only its terminator, an empty list; the third passes no list
        // at all. Both come back cancelled with an empty path.
        sdlfe::picker_answered(sdlfe::picker_reference(answer), row.files.empty() ? nullptr : row.files.data(), 0);
        const Seen got = answer_of(answer);
        EXPECT_TRUE(got.answered);
        EXPECT_EQ(got.path, row.path);
        EXPECT_EQ(got.cancelled, row.cancelled);
        // picker_reference raised the count and picker_answered brought it back to one, so each
        // reference handed out is let go by exactly one answer.
        EXPECT_EQ(answer.use_count(), 1) << "the callback let its reference go";
    }
}

TEST(Pickers, with_nobody_there_no_dialog_opens_and_the_request_is_answered_cancelled_at_once)
{
    HookedPickers hooks(true);
    auto answer = std::make_shared<sdlfe::PickerAnswer>();
    qxkit::sdl::PickerAsk ask;
    ask.callback = sdlfe::picker_answered;
    ask.userdata = sdlfe::picker_reference(answer);
    // With unattended true, show_picker returns false, never calls the opener, and runs the
    // callback itself as cancelled.
    EXPECT_FALSE(qxkit::sdl::show_picker(ask));
    EXPECT_TRUE(hooks.asked.empty());
    EXPECT_TRUE(answer_of(answer).cancelled);
}

TEST(Pickers, with_a_player_there_the_opener_gets_the_request)
{
    HookedPickers hooks(false);
    qxkit::sdl::PickerAsk ask;
    ask.kind = 1;
    EXPECT_TRUE(qxkit::sdl::show_picker(ask));
    ASSERT_EQ(hooks.asked.size(), 1u);
    EXPECT_EQ(hooks.asked[0].kind, 1);
}

// The dialog may answer after the launcher is gone: its record stays alive until the callback ran.
TEST_F(PickersOfLauncher, an_answer_after_the_launcher_is_gone_writes_into_a_live_record)
{
    HookedPickers hooks(false);
    std::weak_ptr<sdlfe::PickerAnswer> record;
    void* pending = nullptr;
    {
        sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
        launcher.ask_file(sdlfe::pick_download, sdlfe::download_filters, 1);
        record = launcher.picker.answer;
        pending = sdlfe::picker_reference(launcher.picker.answer);
    }
    // Only pending keeps the record alive once the Launcher's scope has ended.
    ASSERT_FALSE(record.expired());
    const char* files[] = {"/late/pick.zip", nullptr};
    // Locked before the callback so the answer can still be read after the callback drops its
    // reference.
    auto survivor = record.lock();
    sdlfe::picker_answered(pending, files, 0);
    EXPECT_EQ(answer_of(survivor).path, "/late/pick.zip");
    survivor.reset();
    EXPECT_TRUE(record.expired()) << "the last reference went with the callback";
}

TEST_F(PickersOfLauncher, a_folder_request_keeps_the_file_types_of_the_request_before)
{
    sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
    launcher.ask_file(sdlfe::pick_copy, sdlfe::copy_filters, 4);
    // The folder request changes what and sets folder, but leaves copy_filters and the count 4
    // from the file request before it.
    launcher.ask_folder(sdlfe::pick_data_target);
    EXPECT_TRUE(launcher.picker.folder);
    EXPECT_EQ(launcher.picker.filters, sdlfe::copy_filters);
    EXPECT_EQ(launcher.picker.filter_count, 4);
    EXPECT_TRUE(launcher.picker.notice);
    EXPECT_EQ(answer_of(launcher.picker.answer).what, sdlfe::pick_data_target);
    launcher.ask_file(sdlfe::pick_link, nullptr, 0);
    EXPECT_TRUE(launcher.picker.link_copy);
}
