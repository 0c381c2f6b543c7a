/*
 * Tests Files, which reads the launcher's UI files from the ui folder under its base and serves
 * them through handles opened, sought, told, read, measured and closed by number, with 0 meaning
 * that no file was opened. The second test hands Files an SDL_IOStream address as a handle, which
 * shows a failing stream being read through that same interface. System supplies elapsed time,
 * path joining and the filtering of engine log messages.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "launcher/ui_files.h"
#include "support/temp_dir.h"

namespace {

TEST(UiFiles, reads_below_the_ui_folder)
{
    fl3test::TempDir dir;
    // The files live under dir/ui while base is dir itself, so load_file names are relative to ui,
    // and subfolders work too.
    fl3test::write_file(dir / "ui" / "base.rcss", "body {}");
    fl3test::write_file(dir / "ui" / "more" / "cards.rcss", ".card {}");
    sdlfe::Files files;
    files.base = dir.str();
    std::string text;
    ASSERT_TRUE(files.load_file("base.rcss", text));
    EXPECT_EQ(text, "body {}");
    ASSERT_TRUE(files.load_file("more/cards.rcss", text));
    EXPECT_EQ(text, ".card {}");
    EXPECT_FALSE(files.load_file("missing.rcss", text));
    EXPECT_EQ(files.open("missing.rcss"), 0u);

    const uintptr_t file = files.open("base.rcss");
    ASSERT_NE(file, 0u);
    // Whence 0 seeks from the start and 2 from the end. -1 from the end lands on the closing
    // brace, the last of the 7 bytes in "body {}".
    EXPECT_TRUE(files.seek(file, 2, 0));
    EXPECT_EQ(files.tell(file), 2u);
    EXPECT_TRUE(files.seek(file, -1, 2));
    char last = 0;
    EXPECT_EQ(files.read(&last, 1, file), 1u);
    EXPECT_EQ(last, '}');
    // length reports the whole file whatever the current position is.
    EXPECT_EQ(files.length(file), 7u);
    files.close(file);
}

// A stream whose every seek fails, as a broken file might.
Sint64 failing_seek(void*, Sint64, SDL_IOWhence) { return -1; }

TEST(UiFiles, a_failing_stream_tells_zero)
{
    SDL_IOStreamInterface face;
    // SDL_INIT_INTERFACE prepares the interface, and only seek is set on it, so every tell or seek
    // goes through failing_seek.
    SDL_INIT_INTERFACE(&face);
    face.seek = failing_seek;
    SDL_IOStream* stream = SDL_OpenIO(&face, nullptr);
    ASSERT_NE(stream, nullptr);
    sdlfe::Files files;
    const uintptr_t file = reinterpret_cast<uintptr_t>(stream);
    // A stream whose seek fails reports 0 from tell, not -1, and seek returns false.
    EXPECT_EQ(files.tell(file), 0u);
    EXPECT_FALSE(files.seek(file, 0, 0));
    files.close(file);
}

TEST(UiSystem, logs_problems_and_drops_chatter)
{
    sdlfe::System system;
    EXPECT_GE(system.elapsed_time(), 0.0);
    std::string joined;
    // The joined path is the second one as given, whatever the document's own path is.
    system.join_path(joined, "launcher.rml", "sheets/cards.rcss");
    EXPECT_EQ(joined, "sheets/cards.rcss");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(system.log_message(sdlfe::System::Message::info, "loaded"));
    EXPECT_TRUE(system.log_message(sdlfe::System::Message::debug, "details"));
    EXPECT_TRUE(system.log_message(sdlfe::System::Message::warning, "a style sheet is missing"));
    EXPECT_TRUE(system.log_message(sdlfe::System::Message::assert, "bad state"));
    // info and debug messages print nothing, while warning and assert messages print with the ui
    // prefix. All four calls return true.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "fl3: launcher: ui: a style sheet is missing\nfl3: launcher: ui: bad state\n");
}

} // namespace
