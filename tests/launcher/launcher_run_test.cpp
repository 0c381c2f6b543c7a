// The launcher's run as a black box: screenshot runs, hidden runs that end by themselves, the
// screens a screenshot run can show, a missing UI document and the pickers of runs without a player.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/launcher_sandbox.h"
#include "support/release_lists.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::LauncherSandbox;
using fl3test::Ran;

namespace {

struct Bmp {
    bool read = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

Bmp read_bmp(const fs::path& path)
{
    Bmp bmp;
    if (!fs::exists(path))
        return bmp;
    const std::string bytes = fl3test::read_file(path);
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0)
        return bmp;
    auto int32_at = [&bytes](size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return static_cast<std::int32_t>(value);
    };
    bmp.read = true;
    bmp.width = int32_at(18);
    bmp.height = int32_at(22);
    if (bmp.height < 0)
        bmp.height = -bmp.height;
    return bmp;
}

// The name of the screen the run last built its items for.
std::string last_screen(const std::string& out)
{
    static const std::regex line("fl3: launcher: screen ([a-z]+):");
    std::string name;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        name = (*it)[1];
    return name;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of the text that begin with one of the prefixes, in order.
std::vector<std::string> lines_with(const std::string& text, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(start, end - start);
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(prefix);
                break;
            }
        start = end + 1;
    }
    return found;
}

Ran shot_run(const LauncherSandbox& box, const fs::path& shot, const std::string& screen = "")
{
    std::vector<std::string> args = {"--write-dir", (box.root() / "wd").string(), "--launcher-shot", shot.string()};
    if (!screen.empty()) {
        args.push_back("--launcher-screen");
        args.push_back(screen);
    }
    return box.run(args);
}

} // namespace

TEST(LauncherRun, a_screenshot_run_writes_a_picture_of_the_asked_size_and_no_log)
{
    LauncherSandbox box;
    struct Row {
        const char* size; // FL3_LAUNCHER_SHOT_SIZE; empty: unset
        std::int32_t width;
        std::int32_t height;
    };
    for (const Row& row : std::vector<Row>{{"", 854, 480}, {"1024x600", 1024, 600}, {"10x99999", 64, 8192}}) {
        SCOPED_TRACE(row.size);
        if (*row.size)
            box.env["FL3_LAUNCHER_SHOT_SIZE"] = row.size;
        else
            box.env.erase("FL3_LAUNCHER_SHOT_SIZE");
        const fs::path shot = box.root() / "shot.bmp";
        fs::remove(shot);
        Ran ran = shot_run(box, shot);
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        const Bmp bmp = read_bmp(shot);
        ASSERT_TRUE(bmp.read);
        EXPECT_EQ(bmp.width, row.width);
        EXPECT_EQ(bmp.height, row.height);
        EXPECT_TRUE(contains(ran.out, "fl3: launcher: first frame drawn ")) << ran.out;
        EXPECT_TRUE(contains(ran.out, "fl3: launcher: hover ")) << ran.out;
        EXPECT_FALSE(fs::exists(box.root() / "wd" / "fl3launcher.log"));
    }
}

TEST(LauncherRun, each_screen_name_of_a_screenshot_run_gives_its_screen)
{
    LauncherSandbox box;
    struct Row {
        const char* name;
        const char* screen;
        const char* vulkan; // FL3_VULKAN_CHECK; empty: unset
    };
    const std::vector<Row> rows = {
        {"main", "main", ""},       {"pick", "find", ""},        {"setup", "find", ""},
        {"files", "find", ""},      {"notes", "notes", ""},      {"disc", "notes", ""},
        {"jfnotes", "notes", ""},   {"jfdisc", "notes", ""},     {"data", "data", ""},
        {"found", "confirm", ""},   {"place", "confirm", ""},    {"nomusic", "confirm", ""},
        {"game:fl3", "game", ""},   {"game:nope", "main", ""},   {"copies", "copies", ""},
        {"jfcopies", "copies", ""}, {"work", "work", ""},        {"needs", "confirm", ""},
        {"bogus", "main", ""},      {"", "confirm", "noloader"}, {"notes", "notes", "nodriver"},
    };
    const fs::path shot = box.root() / "shot.bmp";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.vulkan);
        if (*row.vulkan)
            box.env["FL3_VULKAN_CHECK"] = row.vulkan;
        else
            box.env.erase("FL3_VULKAN_CHECK");
        Ran ran = shot_run(box, shot, row.name);
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        EXPECT_EQ(last_screen(ran.out), row.screen) << ran.out;
    }
}

TEST(LauncherRun, a_hidden_run_with_a_frame_limit_ends_by_itself_and_logs_its_frames)
{
    LauncherSandbox box;
    box.env["FL3_LAUNCHER_FRAMES"] = "3";
    box.env["FL3_LAUNCHER_NOVSYNC"] = "1";
    const fs::path write_dir = box.root() / "wd";
    Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(log, "fl3: launcher: first frame shown ")) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("fl3: launcher: 3 frames, [0-9.]+ a second; the draw [0-9.]+ ms, "
                                                  "the present [0-9.]+ ms a frame \\([^)]+\\)\n")))
        << log;
    EXPECT_TRUE(contains(log, "fl3: launcher: paced by a timed sleep to 60 a second\n")) << log;
}

// The start arms the catalog timer by the same rule as every later fetch: a count of seconds too
// large to count in milliseconds means never. 2^61 seconds are 125 × 2^64 ms, so a count that
// wrapped around would arm the timer for the very first frame.
TEST(LauncherRun, a_catalog_interval_past_counting_arms_no_fetch_at_the_start)
{
    LauncherSandbox box;
    fl3test::HttpServer server;
    box.env["FL3_DOWNLOAD_LOCAL_HTTP"] = "1";
    box.env["FL3_CATALOG_URL"] = server.url("/games.json");
    box.env["FL3_CATALOG_EVERY_S"] = "2305843009213693952";
    box.env["FL3_LAUNCHER_FRAMES"] = "3";
    const fs::path write_dir = box.root() / "wd";
    Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(log, "fl3: launcher: 3 frames, ")) << log;
    EXPECT_FALSE(contains(log, "fl3: launcher: catalog: fetched again (every few hours)")) << log;
}

TEST(LauncherRun, a_missing_ui_document_is_told_on_both_paths)
{
    LauncherSandbox box;
    const fs::path program = box.own_program_copy();
    fs::remove(program / "assets" / "launcher" / "ui" / "launcher.rml");

    Ran shot = shot_run(box, box.root() / "shot.bmp");
    EXPECT_EQ(shot.exit_code, 0);
    EXPECT_TRUE(contains(shot.err, "fl3: launcher: its screens cannot be drawn\n")) << shot.err;

    Ran hidden = box.run({"--write-dir", (box.root() / "wd").string(), "--hidden"});
    EXPECT_FALSE(hidden.timed_out);
    EXPECT_EQ(hidden.exit_code, 0);
    const std::string log = fl3test::read_file(box.root() / "wd" / "fl3launcher.log");
    EXPECT_TRUE(std::regex_search(log, std::regex("fl3: launcher: no window \\([^\n]*\\): straight to the game\n")))
        << log;
    EXPECT_FALSE(contains(log, "first frame shown"));
}

// A hidden run has nobody at the pointer: the request is answered cancelled after its notice frame.
// A scripted answer reaches the launcher without a dialog.
TEST(LauncherRun, pickers_of_runs_without_a_player_log_their_steps_in_order)
{
    LauncherSandbox box;
    box.env["FL3_LAUNCHER_FRAMES"] = "6";
    box.env["FL3_LAUNCHER_INSTALL_FILE"] = "1";
    const fs::path write_dir = box.root() / "wd";
    const std::vector<std::string> steps = {
        "fl3: launcher: the picker's notice shown",
        "fl3: launcher: the file picker asked for",
        "fl3: launcher: no picker in a run no player is at: cancelled",
        "fl3: launcher: the picker's call took ",
        "fl3: launcher: the picker answered (cancelled) ",
        "fl3: launcher: the picker answered (a pick) ",
    };
    Ran hands_off = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_EQ(hands_off.exit_code, 0) << hands_off.err;
    EXPECT_EQ(lines_with(fl3test::read_file(write_dir / "fl3launcher.log"), steps),
              (std::vector<std::string>{steps[0], steps[1], steps[2], steps[3], steps[4]}));

    box.env["FL3_LAUNCHER_PICKER"] = "path:" + (box.root() / "game.zip").string();
    Ran scripted = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_EQ(scripted.exit_code, 0) << scripted.err;
    EXPECT_EQ(lines_with(fl3test::read_file(write_dir / "fl3launcher.log"), steps),
              (std::vector<std::string>{steps[0], steps[1], steps[3], steps[5]}));
}

// The scripted mouse moves, presses and releases like a player: a click on QUIT ends a run that has
// no frame limit. A press by label does the same. At 854x480 QUIT ends the bottom row at the right
// (799,452) and the header (300,40) holds no item.
TEST(LauncherRun, scripted_input_presses_the_item_under_the_pointer_or_by_its_label)
{
    LauncherSandbox box;
    box.env.erase("FL3_LAUNCHER_FRAMES");
    const fs::path write_dir = box.root() / "wd";
    struct Row {
        const char* variable;
        const char* value;
        const char* line;
    };
    const std::vector<Row> rows = {
        {"FL3_LAUNCHER_MOUSE", "move 300,40;click 799,452", "fl3: launcher: mouse: click 799,452, over "},
        {"FL3_LAUNCHER_PRESS", "QUIT", "fl3: launcher: pressed QUIT\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variable);
        box.env[row.variable] = row.value;
        Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"}, false, 120000);
        box.env.erase(row.variable);
        EXPECT_FALSE(ran.timed_out);
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
        EXPECT_TRUE(contains(log, row.line)) << log;
    }
}

// The expansion's single-game start with no expansion to start ends before any frame is drawn.
TEST(LauncherRun, an_expansion_start_with_nothing_to_start_draws_no_frame)
{
    LauncherSandbox box;
    box.env.erase("FL3_LAUNCHER_FRAMES");
    const fs::path write_dir = box.root() / "wd";
    Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden", "--launcher-jf"}, false, 120000);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_FALSE(contains(log, "first frame shown")) << log;
    EXPECT_FALSE(contains(log, " frames, ")) << log;
}

// A gesture that begins on nothing presses nothing where it ends; one that begins on QUIT does.
TEST(LauncherRun, a_release_presses_only_what_a_press_on_an_item_began)
{
    LauncherSandbox box;
    box.env["FL3_LAUNCHER_FRAMES"] = "30";
    const fs::path write_dir = box.root() / "wd";
    struct Row {
        const char* mouse;
        bool quits_early;
    };
    for (const Row& row : std::vector<Row>{{"down 300,40;up 799,452", false}, {"down 799,452;up 799,452", true}}) {
        SCOPED_TRACE(row.mouse);
        box.env["FL3_LAUNCHER_MOUSE"] = row.mouse;
        Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"}, false, 120000);
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
        EXPECT_EQ(contains(log, "fl3: launcher: 30 frames, "), !row.quits_early) << log;
    }
}

// The screen "update" asks for the launcher's update only at a test address in a screenshot run;
// a run that asked nobody takes no verdict, and one that was offered an update shows its notes.
TEST(LauncherRun, the_update_screen_of_a_screenshot_run_asks_only_a_test_address)
{
    LauncherSandbox box;
    fl3test::HttpServer server;
    server.serve_text(
        "/list",
        fl3test::release_list_json(
            {{"v2.5.0", {{"Ironmark-Launcher-Setup-2.5.0.exe", server.url("/setup.exe"), 1}}, "Faster starts."}}));
    box.env["FL3_DOWNLOAD_LOCAL_HTTP"] = "1";
    const fs::path shot = box.root() / "shot.bmp";

    Ran unasked = shot_run(box, shot, "update");
    EXPECT_EQ(unasked.exit_code, 0) << unasked.err;
    EXPECT_EQ(last_screen(unasked.out), "main");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(lines_with(unasked.out, {"fl3: launcher: update check at the start: "}).size(), 1u) << unasked.out;
    EXPECT_TRUE(contains(unasked.out, "fl3: launcher: update check at the start: not asked in a check run\n"))
        << unasked.out;
    EXPECT_FALSE(contains(unasked.out, "fl3: launcher: update notes: ")) << unasked.out;

    box.env["FL3_UPDATE_API"] = server.url("/list");
    Ran asked = shot_run(box, shot, "update");
    EXPECT_EQ(asked.exit_code, 0) << asked.err;
    EXPECT_EQ(last_screen(asked.out), "update") << asked.out;
    EXPECT_TRUE(contains(asked.out, "fl3: launcher: update notes: Faster starts.\n")) << asked.out;
}

// A Vulkan problem makes the first screen the question about it, in an ordinary start too.
TEST(LauncherRun, a_vulkan_problem_opens_on_its_question)
{
    LauncherSandbox box;
    box.env["FL3_VULKAN_CHECK"] = "nodriver";
    const fs::path write_dir = box.root() / "wd";
    Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(log, "fl3: launcher: Ferrolance 3 needs Vulkan graphics, and this computer has no Vulkan "
                              "driver for its graphics card. Install"))
        << log;
    EXPECT_EQ(last_screen(log), "confirm");
}
