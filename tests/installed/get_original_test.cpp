/*
 * Drives get_original against a fake game program and a local HTTP server to check the order in
 * which it gets the original files: another game's shared files when AskShared::yes, then the
 * player's own copy found by --search and checked with --look, and otherwise a download from the
 * sources, checked against its digest and handed to --look and --install. Road holds the program,
 * the server, the sources and a private temp root. Tests check the Done result, each run's
 * arguments, the captured log, server hits and whether the download folder remains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "installed/get_original.h"
#include "installed/original_downloads.h"
#include "support/fake_game.h"
#include "support/folder_tree.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::games::AskShared;
using sdlfe::games::Done;
using Original = upgrades::update::CatalogGame::Original;
using Strings = std::vector<std::string>;

namespace {

// A repeating pattern of 19 byte values starting at seed; seeds 'a' and 'b' give different bytes
// of the same length, so a wrong source fails only on its digest.
std::string bytes_of(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i % 19);
    return bytes;
}

// A final kit message.
std::string final_line(const std::string& fields) { return "print {\"done\":true," + fields + "}\n"; }

// Passed as the extra arguments: the expected requests show them on every --look and on the
// --install of a downloaded file, but not on --search, --shared or the --install of the player's
// own copy.
const Strings extra = {"--write-dir", "/w"};

// The game's program (a fake game), a local server with the catalog's sources, and the private
// temporary root inside the test's folder, where the download folder lies.
struct Road {
    fl3test::TempDir dir;
    // Points the temporary root at dir/tmp, which the constructor creates, so
    // originals_download_folder lies inside the test's folder.
    fl3test::ScopedTmpdir tmp{(dir / "tmp").string()};
    fl3test::HttpServer server;
    fl3test::LocalHttp local_http;
    fl3test::FakeGame game{dir / "game"};
    const std::string good = bytes_of(200000, 'a');
    std::vector<Original> sources;

    Road() { fs::create_directories(dir / "tmp"); }

    void source(const std::string& name, const std::string& body, std::int64_t rate = 0, double stall = 0)
    {
        fl3test::HttpReply reply;
        reply.body = body;
        reply.bytes_per_second = rate;
        reply.stall_seconds = stall;
        server.serve("/" + name, reply);
        // Every source is listed with the digest and size of good, whatever body it serves, so a
        // source serving other bytes is caught only by the check; e.g. slow.zip at 20000 bytes per
        // second would need 10 s for good's 200000 bytes.
        sources.push_back(
            {server.url("/" + name), sdlfe::sha256_hex(good.data(), good.size()), name, "", good.size(), ""});
    }

    std::string downloads() const { return sdlfe::games::originals_download_folder(); }

    // The kit requests the game's program received, without "--setup".
    std::vector<Strings> requests() const
    {
        std::vector<Strings> all;
        for (const fl3test::FakeRun& run : game.runs())
            all.emplace_back(run.args.begin() + 1, run.args.end());
        return all;
    }

    Done get(const std::string& folder, AskShared shared, const sdlfe::games::OriginalProgress& progress = {},
             const sdlfe::games::Meter* meter = nullptr, int search_seconds = 120)
    {
        // Captures stdout around get_original into log; search_seconds bounds the search, 120
        // unless a test passes less.
        testing::internal::CaptureStdout();
        Done done =
            sdlfe::games::get_original(game.path(), sources, extra, folder, progress, meter, search_seconds, shared);
        log = testing::internal::GetCapturedStdout();
        return done;
    }

    bool logged(const std::string& line) const
    {
        // Matches a whole log line from the prefix to its LF, so a partial line does not count.
        return log.find("fl3: launcher: original: " + line + "\n") != std::string::npos;
    }

    std::string log;
};

} // namespace

TEST(GetOriginal, takes_another_games_files_first)
{
    Road road;
    road.source("good.zip", road.good);
    // --shared answers ok with a where, so get_original stops there: a single run, files_at taken
    // from where, and no request to the server.
    road.game.script("[setup --shared]\n" + final_line("\"ok\":true,\"where\":\"/other/files\""));
    const Done done = road.get("/F", AskShared::yes);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.text, "Copied from your other game's files.");
    EXPECT_EQ(done.files_at, "/other/files");
    EXPECT_EQ(road.requests(), (std::vector<Strings>{{"--shared", "--folder", "/F"}}));
    EXPECT_TRUE(road.logged("copied from another game's install at /other/files, nothing downloaded")) << road.log;
    EXPECT_EQ(road.server.count("/good.zip"), 0);
}

TEST(GetOriginal, uses_or_sets_up_the_players_own_copy)
{
    struct Row {
        const char* label;
        std::string look, install;
        bool ok;
        std::string text, files_at;
        std::vector<Strings> requests;
        std::string log;
    };
    const std::string found = final_line("\"ok\":true,\"path\":\"/copy\"");
    // With in_place the look's words and where become the result and no --install runs; without
    // it, --install gets /copy and the folder /F but no extra arguments, and its summary and where
    // become the result.
    const Row rows[] = {
        {"used where it is",
         final_line(R"("ok":true,"in_place":true,"words":"Your copy is used.","where":"/copy")"),
         "",
         true,
         "Your copy is used.",
         "/copy",
         {{"--search"}, {"--look", "/copy", "--write-dir", "/w"}},
         "your own copy at /copy, in use: nothing downloaded"},
        {"set up, without the extra arguments",
         final_line(R"("ok":true)"),
         final_line(R"("ok":true,"summary":"Set up from your copy.","where":"/F/install")"),
         true,
         "Set up from your copy.",
         "/F/install",
         {{"--search"}, {"--look", "/copy", "--write-dir", "/w"}, {"--install", "/copy", "--folder", "/F"}},
         "your own copy at /copy set up: nothing downloaded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Road road;
        road.source("good.zip", road.good);
        road.game.script("[setup --search]\n" + found + "[setup --look]\n" + row.look + "[setup --install]\n" +
                         row.install);
        const Done done = road.get("/F", AskShared::no);
        EXPECT_EQ(done.ok, row.ok);
        EXPECT_EQ(done.text, row.text);
        EXPECT_EQ(done.files_at, row.files_at);
        EXPECT_EQ(road.requests(), row.requests);
        EXPECT_TRUE(road.logged(row.log)) << road.log;
        EXPECT_EQ(road.server.count("/good.zip"), 0);
    }
}

TEST(GetOriginal, downloads_past_stalled_slow_and_wrong_sources_and_has_the_file_set_up)
{
    Road road;
    fl3test::ScopedEnv divide("FL3_SWITCH_DIVIDE", "15"); // left after 4 s, over 2 s
    // Sources in order: one that stalls for 60 s, one at 20000 bytes per second, one with the
    // wrong bytes and the good one; the file handed on is good.zip, so the first three were all
    // passed over.
    road.source("stalled.zip", road.good, 0, 60);
    road.source("slow.zip", road.good, 20000);
    road.source("wrong.zip", bytes_of(200000, 'b'));
    road.source("good.zip", road.good);
    // The kit would use the file where it lies; the launcher removes that file, so it asks for the set-up.
    // The launcher samples the kit's latest progress while it runs, so the kit waits for the bar to have
    // shown its stage before it answers: a loaded machine could otherwise see both lines at once.
    const std::string stage_shown = (road.dir / "unpacking-shown").string();
    road.game.script("[setup --search]\n" + final_line(R"("ok":false)") + "[setup --look]\n" +
                     final_line(R"("ok":true,"in_place":true,"words":"Used where it is.","where":"/tmp")") +
                     "[setup --install]\n" + "print {\"done\":false,\"stage\":\"Unpacking\",\"at\":500000}\n" +
                     "await " + stage_shown + "\n" +
                     final_line(R"("ok":true,"summary":"Set up.","where":"/F/install")"));
    std::uint64_t bytes = 0;
    int checks = 0, set_ups = 0;
    sdlfe::games::Meter meter;
    // bytes keeps the largest count reported, which must reach good's full size; checking is
    // expected four times and setting_up once.
    meter.bytes_received = [&](std::uint64_t b) { bytes = std::max(bytes, b); };
    meter.checking = [&] { ++checks; };
    meter.setting_up = [&] { ++set_ups; };
    double download_top = 0, last = 0;
    Strings stages;
    auto progress = [&](double fraction, const std::string& stage) {
        if (stage == "Getting the original game files")
            download_top = std::max(download_top, fraction);
        // The set-up's own progress runs over the last 0.3 of the bar.
        if (stage == "Unpacking") {
            EXPECT_DOUBLE_EQ(fraction, 0.85);
            fl3test::write_file(stage_shown, "");
        }
        // Records a stage only when it differs from the last one, so the checks below can find a
        // stage without counting progress calls.
        if (stages.empty() || stages.back() != stage)
            stages.push_back(stage);
        last = fraction;
        return true;
    };

    const Done done = road.get("/F", AskShared::no, progress, &meter);
    const std::string file = road.downloads() + "/good.zip";
    EXPECT_TRUE(done.ok) << done.text << "\n" << road.log;
    EXPECT_EQ(done.text, "Set up.");
    EXPECT_EQ(done.files_at, "/F/install");
    // The downloaded file keeps its source name inside the download folder; its --install carries
    // --folder /F and the extra arguments.
    EXPECT_EQ(road.requests(), (std::vector<Strings>{{"--search"},
                                                     {"--look", file, "--write-dir", "/w"},
                                                     {"--install", file, "--folder", "/F", "--write-dir", "/w"}}));
    EXPECT_TRUE(road.logged("no copy of yours found")) << road.log;
    EXPECT_NE(road.log.find("fl3: launcher: original: left on the way: stalled.zip from "), std::string::npos);
    EXPECT_FALSE(fs::exists(road.downloads()));
    EXPECT_EQ(bytes, road.good.size());
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(set_ups, 1);
    EXPECT_LE(download_top, 0.6);
    EXPECT_GE(last, 0.7);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "Checking the original game files"), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), "Unpacking"), stages.end());
}

TEST(GetOriginal, says_why_a_downloaded_file_was_not_set_up_and_removes_it)
{
    struct Row {
        const char* label;
        std::string look, install, text;
        bool downloaded;
    };
    // A refusal by --look gives the look's summary after a fixed prefix; an --install that exits
    // with 3 gives a prefix whose reason is not compared. In both rows the download folder is gone
    // afterwards.
    const Row rows[] = {
        {"the kit refuses to look", final_line(R"("ok":false,"summary":"Not a game archive.")"), "",
         "its setup did not take the file: Not a game archive.", true},
        {"the kit cannot set it up", final_line(R"("ok":true)"), "exit 3\n",
         "its setup did not install the file: ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Road road;
        road.source("good.zip", road.good);
        road.game.script("[setup --search]\n" + final_line(R"("ok":true)") + "[setup --look]\n" + row.look +
                         "[setup --install]\n" + row.install);
        const Done done = road.get("", AskShared::no);
        EXPECT_FALSE(done.ok);
        EXPECT_FALSE(done.canceled);
        EXPECT_EQ(done.text.substr(0, row.text.size()), row.text);
        EXPECT_FALSE(fs::exists(road.downloads()));
    }
}

TEST(GetOriginal, gives_the_damaged_file_sentence_when_no_source_checks)
{
    Road road;
    road.source("missing.zip", "");
    // missing.zip stays a source but is now served as a 404; with wrong.zip failing its digest no
    // source passes, which yields the damaged-file sentence.
    road.server.serve("/missing.zip", fl3test::HttpReply{404, "gone"});
    road.source("wrong.zip", bytes_of(200000, 'b'));
    // The search exits with 1, which is logged with its reason; no --look or --install follows,
    // since no file passed its check.
    road.game.script("[setup --search]\nexit 1\n");
    const Done done = road.get("", AskShared::no);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.text, "The file arrived damaged");
    EXPECT_EQ(road.requests(), (std::vector<Strings>{{"--search"}}));
    EXPECT_TRUE(road.logged("no copy of yours found (Its setup closed with an error; see fl3launcher.log.)"))
        << road.log;
    EXPECT_FALSE(fs::exists(road.downloads()));
}

TEST(GetOriginal, a_cancel_during_the_download_keeps_only_the_marked_folder)
{
    Road road;
    road.source("slow.zip", road.good, 20000);
    road.game.script("[setup --search]\n" + final_line(R"("ok":true)"));
    bool asked_to_stop = false;
    const Done done = road.get("", AskShared::no, [&](double fraction, const std::string& stage) {
        // Stops once some bytes have arrived.
        asked_to_stop = asked_to_stop || (stage == "Getting the original game files" && fraction > 0);
        return !asked_to_stop;
    });
    EXPECT_TRUE(done.canceled);
    EXPECT_EQ(done.text, "canceled");
    EXPECT_EQ(fl3test::folder_tree(road.downloads()),
              (fl3test::FolderTree{{"rebuild-original-download.txt",
                                    "file:the launcher's downloads of original game files, removed after each\n"}}));
}

TEST(GetOriginal, refuses_a_download_folder_that_is_not_the_launchers)
{
    Road road;
    road.source("good.zip", road.good);
    road.game.script("[setup --search]\n" + final_line(R"("ok":true)"));
    // A file the launcher did not write makes it refuse the folder: the file is kept and the
    // server is never asked.
    fl3test::write_file(road.downloads() + "/mine.txt", "the player's");
    const Done done = road.get("", AskShared::no);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.text, road.downloads() + " is not the launcher's folder, so nothing was downloaded");
    EXPECT_EQ(fl3test::read_file(road.downloads() + "/mine.txt"), "the player's");
    EXPECT_EQ(road.server.count("/good.zip"), 0);
}

TEST(GetOriginal, a_search_past_its_time_limit_goes_on_to_the_download)
{
    Road road;
    road.source("good.zip", road.good);
    // hang keeps the search from answering; with search_seconds at 1 it is given up, logged as not
    // answering, and good.zip is downloaded exactly once.
    road.game.script("[setup --search]\nhang\n[setup --look]\n" + final_line(R"("ok":true)") + "[setup --install]\n" +
                     final_line(R"("ok":true,"summary":"Set up.")"));
    const Done done = road.get("", AskShared::no, {}, nullptr, 1);
    EXPECT_TRUE(done.ok) << done.text;
    EXPECT_TRUE(road.logged("no copy of yours found (Its setup did not answer.)")) << road.log;
    EXPECT_EQ(road.server.count("/good.zip"), 1);
}
