// The launcher's own update as a black box: a portable copy finds a newer release on a release
// home of the test's own, downloads and checks its zip, replaces itself in place, leaves the
// update note for the next start and, held open by FL3_UPDATE_NO_RESTART, closes by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "net/release_homes.h"
#include "selfupdate/version_records.h"
#include "support/archive_maker.h"
#include "support/http_server.h"
#include "support/launcher_sandbox.h"
#include "support/lines_in_order.h"
#include "support/release_lists.h"
#include "support/signing.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Three runs share one sandbox and write folder: the update run itself, a start of the same build
// that finds a note naming another version, and a start whose note names this build and so gets
// reported.
TEST(SelfUpdateRun, a_portable_copy_updates_itself_and_the_next_start_reports_it)
{
    // The counts address answers "ok", so a count the launcher sends reaches a server and gets an
    // answer.
    HttpServer server;
    server.serve_text("/counts", "ok");
    // The key signs SHA256SUMS below, and its public half goes into sources.json, so the
    // launcher's signature check passes only against this test's key.
    TestKey key("self-update run key");
    LauncherSandbox box;
    const std::string built = box.program();
    // The program path names a folder: the update writes README.txt and fl3launcher inside it, and
    // the checks below read them back from there.
    const fs::path program = box.own_program_copy();

    // The new launcher: a program that starts this build's launcher, zipped as a Windows zip is,
    // without mode bits.
    TempDir scratch;
    // The launcher entry gets mode 0, so the executable bit checked after the update must come
    // from the launcher itself and not from the zip.
    make_archive(scratch / "update.zip", {file_entry("fl3launcher", "#!/bin/sh\nexec '" + built + "' \"$@\"\n", 0),
                                          file_entry("README.txt", "the new launcher's notes\n")});
    const std::string zip = read_file(scratch / "update.zip");
    const std::string zip_name = "Ironmark-Launcher-2.5.0-win64.zip";
    const std::string setup_name = "Ironmark-Launcher-Setup-2.5.0.exe";
    // The sums text uses the sha256sum line form, hash, two spaces, name, so the zip's hash must
    // match the bytes served at the zip's address.
    const std::string sums = sdlfe::sha256_hex(zip.data(), zip.size()) + "  " + zip_name + "\n";
    server.serve_text("/v2.5.0/" + zip_name, zip);
    server.serve_text("/v2.5.0/" + setup_name, "a Setup nobody runs here");
    server.serve_text("/v2.5.0/SHA256SUMS", sums);
    // The signature covers the exact sums text as served, newline included; any change to sums
    // after signing would fail the check.
    server.serve_text("/v2.5.0/SHA256SUMS.sig", key.sign(sums) + "\n");
    // The list holds a single release, v2.5.0, with the zip, a Setup that is served but never
    // checked, and the sums and signature files with the sizes of the bytes served.
    server.serve_text("/releases.json",
                      release_list_json({{"v2.5.0",
                                          {{zip_name, server.url("/v2.5.0/" + zip_name), zip.size()},
                                           {setup_name, server.url("/v2.5.0/" + setup_name), 24},
                                           {"SHA256SUMS", server.url("/v2.5.0/SHA256SUMS"), sums.size()},
                                           {"SHA256SUMS.sig", server.url("/v2.5.0/SHA256SUMS.sig"), 0}},
                                          "What is new.",
                                          false,
                                          false}}));
    write_file(box.root() / "sources.json", R"({"sources":1,"catalog":[")" + server.url("/catalog.json") +
                                                R"("],"keys":[")" + key.public_hex() + R"("]})");
    box.env["FL3_SOURCES_FILE"] = (box.root() / "sources.json").string();
    box.env["FL3_UPDATE_API"] = server.url("/releases.json");
    box.env["FL3_CATALOG_START"] = "none";
    box.env["FL3_DOWNLOAD_LOCAL_HTTP"] = "1";
    box.env["FL3_COUNTS_TO"] = server.url("/counts");
    // This names the copy the update replaces, the same folder that the log line and the file
    // checks below refer to.
    box.env["FL3_UPDATE_PORTABLE"] = program.string();
    box.env["FL3_LAUNCHER_UPDATE_GO"] = "1";
    box.env["FL3_UPDATE_NO_RESTART"] = "1";
    box.env["FL3_LAUNCHER_FRAMES_HOLD"] = "checks";
    const fs::path write_dir = box.root() / "wd";

    const Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"});
    ASSERT_FALSE(ran.timed_out);
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = read_file(write_dir / "fl3launcher.log");
    // The helper yields an empty string when every expected line appears in the log in this order,
    // so a failure shows the first line that was missing or out of place, followed by the whole
    // log.
    EXPECT_EQ(fl3test::first_line_out_of_order(
                  log, {"fl3: launcher: update all: Ironmark launcher 2.5.0: at work\n",
                        "fl3: launcher: work: DOWNLOADING THE UPDATE\n",
                        "fl3: launcher: work stage: Downloading Ferrolance 3 Vidarod 2.5.0\n",
                        "fl3: launcher: work stage: Checking the download\n",
                        "fl3: launcher: update: Downloaded and checked: " + zip_name + ".\n",
                        "fl3: launcher: work stage: Installing\n",
                        "fl3: launcher: update: a portable copy at " + program.string() + ", replaced from " +
                            zip_name + "\n",
                        "fl3: launcher: update: 2 files put in place, 0 old ones left for the next start\n",
                        "fl3: launcher: Updated in place: the Ironmark launcher starts again now.\n",
                        "fl3: launcher: update: Updated in place: the Ironmark launcher starts again now.\n",
                        "fl3: launcher: update all: Ironmark launcher 2.5.0: done\n"}),
              "")
        << log;
    EXPECT_EQ(read_file(program / "README.txt"), "the new launcher's notes\n");
    EXPECT_NE(fs::status(program / "fl3launcher").permissions() & fs::perms::owner_exec, fs::perms::none)
        << "a zip without mode bits still gives an executable launcher";
    // The running build's version is both the "from" of the note written now and, in the third
    // run, the version the note must name to be reported.
    const std::string from = sdlfe::launcher_version_text();
    EXPECT_EQ(read_file(write_dir / "launcher-updated.txt"),
              "# The launcher's own update, reported once by the new launcher (docs/launcher.md, Counts)\nfrom=" +
                  from + "\nto=2.5.0\nsrc=github\n");

    // The next start runs the new program. Being this same build, it finds a note about another
    // version: it says so, sends nothing and removes the note.
    box.env.erase("FL3_LAUNCHER_UPDATE_GO");
    // Without the go-ahead and the release list, the later runs only start and handle the note;
    // they do not update again.
    box.env.erase("FL3_UPDATE_API");
    const Ran next = box.run({"--write-dir", write_dir.string(), "--hidden"});
    ASSERT_FALSE(next.timed_out);
    ASSERT_EQ(next.exit_code, 0) << next.err;
    const std::string next_log = read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(
        contains(next_log, "fl3: launcher: counts: an update note to 2.5.0, but this is " + from + ": not sent\n"))
        << next_log;
    // The note goes even though nothing was sent, so a mismatched note is handled only once.
    EXPECT_FALSE(fs::exists(write_dir / "launcher-updated.txt"));

    // A start of the version the note names reports the update once: kind "self" from the old
    // version, by the launcher, from the first release home.
    sdlfe::own::write_update_note(write_dir.string(), {"2.3.0", from, true});
    // The note just written claims an update from 2.3.0 to this build, so this start matches its
    // version and reports it.
    const Ran updated = box.run({"--write-dir", write_dir.string(), "--hidden"});
    ASSERT_FALSE(updated.timed_out);
    ASSERT_EQ(updated.exit_code, 0) << updated.err;
    // The query carries the note's versions, this launcher's version, and src=github, which comes
    // from the first release home.
    const std::string query =
        "/counts?kind=self&game=launcher&from=2.3.0&to=" + from + "&launcher=" + from + "&via=launcher&src=github";
    const std::string updated_log = read_file(write_dir / "fl3launcher.log");
    EXPECT_TRUE(contains(updated_log, "fl3: launcher: counts: sent " + server.url(query) + "\n")) << updated_log;
    // After the count is sent the note is removed, so the update is reported once.
    EXPECT_FALSE(fs::exists(write_dir / "launcher-updated.txt"));
}
