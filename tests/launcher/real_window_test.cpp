// The launcher on a real X display: its window opens, frames are drawn and presented, and the
// frame shot of the last one is a picture of the design size with something drawn in it. A file
// picker answered by a stand-in for the desktop's dialog program reaches the launcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "support/launcher_sandbox.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;
using fl3test::LauncherSandbox;
using fl3test::Ran;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t colours = 0; // different pixel values seen
};

// A BMP file as SDL writes it: 32 or 24 bits a pixel, rows from the bottom.
Picture read_picture(const fs::path& path)
{
    Picture picture;
    const std::string bytes = fl3test::read_file(path);
    // Returns a Picture of zeros when the file is shorter than 54 bytes or lacks the BM signature,
    // so the size checks in the test fail instead of reading past the end. The 54 bytes are the
    // 14-byte BMP file header plus the 40-byte info header, which hold every field read below.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return picture;
    // Reads size bytes as a little-endian number by starting from the last byte and shifting each
    // earlier one in, so bytes 36 00 00 00 at offset 10 give 54. The header reads stay in range
    // only because of the 54-byte check above.
    auto uint_at = [&bytes](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    // In the BMP header, offset 10 holds where the pixel data starts, 18 and 22 hold the width and
    // height, and 28 holds the bits per pixel.
    const std::uint32_t offset = uint_at(10, 4);
    picture.width = static_cast<std::int32_t>(uint_at(18, 4));
    picture.height = static_cast<std::int32_t>(uint_at(22, 4));
    // A negative height marks a bitmap stored top row first, and only the size matters here.
    if (picture.height < 0)
        picture.height = -picture.height;
    const std::uint32_t bits = uint_at(28, 2);
    // Bytes per pixel: 32 bits gives 4 and 24 gives 3. A format below 8 bits gives 0, and the loop
    // then reads nothing, so colours stays 0.
    const std::size_t step = bits / 8;
    std::set<std::uint32_t> seen;
    // Walks whole pixels from the data offset until the bytes run out or 64 distinct values are
    // seen, so colours never exceeds 64. The 0xffffff mask drops the top byte of a 32-bit pixel,
    // so differing alpha bytes don't split one colour into several.
    for (std::size_t at = offset; step > 0 && at + step <= bytes.size() && seen.size() < 64; at += step)
        seen.insert(uint_at(at, static_cast<int>(step)) & 0xffffff);
    picture.colours = seen.size();
    return picture;
}

} // namespace

TEST(RealWindow, frames_are_drawn_in_a_real_window_and_the_frame_shot_is_not_blank)
{
    fl3test::VirtualDisplay display;
    // Without an X server the test is skipped, not failed.
    if (!display.ready())
        GTEST_SKIP() << "no X server here";
    LauncherSandbox box;
    // Forces SDL onto X11 and points it at the virtual display rather than any display of the
    // machine running the tests.
    box.env["SDL_VIDEODRIVER"] = "x11";
    box.env["DISPLAY"] = display.display();
    // The log below must report exactly this count, as "8 frames, ".
    box.env["FL3_LAUNCHER_FRAMES"] = "8";
    const fs::path shot = box.root() / "last.bmp";
    box.env["FL3_LAUNCHER_FRAME_SHOT"] = shot.string();
    const fs::path write_dir = box.root() / "wd";

    // The window is asked for at 1000x700, yet the shot is expected at 854x480, so the shot is
    // taken at the design size and not the window size.
    Ran ran = box.run({"--write-dir", write_dir.string(), "--window", "1000x700"}, false, 120000);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(log, "fl3: launcher: first frame shown ")) << log;
    EXPECT_TRUE(contains(log, "fl3: launcher: 8 frames, ")) << log;

    const Picture picture = read_picture(shot);
    EXPECT_EQ(picture.width, 854);
    EXPECT_EQ(picture.height, 480);
    // A blank frame gives one colour, so more than two shows that something was drawn.
    EXPECT_GT(picture.colours, 2u) << "a frame with something drawn in it";
}

// SDL's file dialog runs the desktop's dialog program; a stand-in on PATH answers with a path.
TEST(RealWindow, a_dialog_answer_reaches_the_launcher)
{
    fl3test::VirtualDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "no X server here";
    LauncherSandbox box;
    const fs::path bin = box.root() / "bin";
    const fs::path asked = box.root() / "asked.txt";
    const fs::path picked = box.root() / "picked game.zip";
    // The script appends each call's arguments to asked.txt. It answers --version with a version
    // line and any other call with the picked path, quoted so that the space in the name stays
    // inside one line of output.
    fl3test::write_file(bin / "zenity", "#!/bin/sh\n"
                                        "echo \"$@\" >> '" +
                                            asked.string() +
                                            "'\n"
                                            "case \"$1\" in --version) echo 3.44.0 ;; *) echo '" +
                                            picked.string() + "' ;; esac\n");
    // The script needs its execute bit, or it could not be run as a program.
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    // bin comes first so this script is found before any zenity on the system, while /usr/bin and
    // /bin still supply sh and the usual tools.
    box.env["PATH"] = bin.string() + ":/usr/bin:/bin";
    box.env["SDL_VIDEODRIVER"] = "x11";
    box.env["DISPLAY"] = display.display();
    box.env["FL3_LAUNCHER_FRAMES"] = "6";
    // With this set, the log must show the picker being asked for and then answered.
    box.env["FL3_LAUNCHER_INSTALL_FILE"] = "1";
    const fs::path write_dir = box.root() / "wd";

    Ran ran = box.run({"--write-dir", write_dir.string()}, false, 120000);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(log, "fl3: launcher: the file picker asked for\n")) << log;
    EXPECT_FALSE(contains(log, "no picker in a run no player is at")) << log;
    EXPECT_TRUE(contains(log, "fl3: launcher: the picker answered (a pick) ")) << log;
    // ASSERT stops here if the script never ran, because the check on its arguments below would
    // mean nothing.
    ASSERT_TRUE(fs::exists(asked)) << "the dialog program was not run";
    // The arguments must include the file-selection mode.
    EXPECT_TRUE(contains(fl3test::read_file(asked), "--file-selection")) << fl3test::read_file(asked);
}
