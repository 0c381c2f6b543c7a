/*
 * Runs the original-files job body the way the launcher does, through a Work, against a local HTTP
 * server and a fake game. The server hands out one 100000-byte file. The fake game's setup answers
 * the search, the look and the install in turn. The checks read three things: the Result taken
 * from the Work, the shared Done, which keeps the game it was given, and the Work's byte count and
 * phase.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/sha256.h"
#include "launcher/work.h"
#include "operations/original_files_job.h"
#include "support/fake_game.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(OriginalFilesJob, reports_through_the_work_and_keeps_the_game_of_its_outcome)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "tmp");
    // Whatever temporary files the job makes stay inside the test's own folder.
    fl3test::ScopedTmpdir tmp(dir.str() + "/tmp");
    fl3test::HttpServer server;
    fl3test::LocalHttp local_http;
    // The file's SHA-256 is given with the source below, so the downloaded bytes are checked
    // against it. Its size, 100000, is also what work.received must read at the end.
    const std::string file(100000, 'f');
    server.serve_text("/files.zip", file);
    fl3test::FakeGame game(dir / "game");
    game.script("[setup --search]\nprint {\"done\":true,\"ok\":true}\n"
                "[setup --look]\nprint {\"done\":true,\"ok\":true}\n"
                "[setup --install]\nprint {\"done\":false,\"stage\":\"Unpacking\",\"at\":250000}\n"
                "print {\"done\":true,\"ok\":true,\"summary\":\"Set up.\",\"where\":\"/F/install\"}\n");

    sdlfe::Work work;
    work.kind = sdlfe::job_original_files;
    sdlfe::OriginalFilesJob job;
    job.done = std::make_shared<sdlfe::games::Done>();
    job.done->game = upgrades::update::Game::jf;
    job.program = game.path();
    // One source, in field order: its URL, its hash, its file name, an empty field, its size and
    // an empty version.
    job.sources = {
        {server.url("/files.zip"), sdlfe::sha256_hex(file.data(), file.size()), "files.zip", "", file.size(), ""}};
    job.arguments = {"--write-dir", "/w"};
    job.work = &work;
    job.search_seconds = 10;
    work.start(sdlfe::job_title_original_files, sdlfe::original_files_job(job));
    const sdlfe::own::Result result = work.take_result();

    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.message, "Set up.");
    EXPECT_EQ(job.done->game, upgrades::update::Game::jf);
    EXPECT_TRUE(job.done->ok);
    // files_at comes from the "where" of the install's final answer.
    EXPECT_EQ(job.done->files_at, "/F/install");
    // The meter saw the download's bytes, then the set-up.
    EXPECT_EQ(work.received.load(), file.size());
    // The phase ends at setting_up, which comes after the download.
    EXPECT_EQ(work.phase.load(), sdlfe::Work::setting_up);
}
