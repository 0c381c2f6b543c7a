/*
 * Exercises downloading a game's original files from a list of sources, each with an expected size
 * and SHA-256. Each download test builds a Downloads, which owns a temporary folder, a local HTTP
 * server and one good 300000-byte body. Its source() registers a reply on the server and returns a
 * catalog entry for the good body. Its fetch() takes the folder with prepare_originals_download
 * before calling fetch_sources, so the marker is there when the final folder trees are compared.
 * The remaining tests cover which folders the preparation takes, the clean-up and how a source's
 * host is named.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "installed/original_downloads.h"
#include "support/folder_tree.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::games::clean_originals_download;
using sdlfe::games::fetch_sources;
using sdlfe::games::prepare_originals_download;
using Original = upgrades::update::CatalogGame::Original;

namespace {

// The exact text the preparation writes into rebuild-original-download.txt; folder trees are
// compared against it byte for byte.
const std::string marker_text = "the launcher's downloads of original game files, removed after each\n";

// Times divided as a run against a local server divides them: left after 4 s, over 2 s, long
// enough for a good source to be done first on a loaded machine. Tests that are not about leaving
// a source switch the rule off.
const qxkit::SlowRule quick_rule{4000, 2000, 262144, 0};
// Same times as quick_rule but a zero rate floor, so no source is ever too slow; the expected
// notes show the first three values as 4 s, 2 s and 256 KB/s, that is 262144 bytes per second.
const qxkit::SlowRule never_rule{4000, 2000, 0, 0};

// Fills `size` bytes cycling through 23 values from `seed`: with seed 'a', byte 0 is 'a' and byte
// 24 is 'b'. Another seed gives a body of the same size but another digest, which is how the wrong
// sources are made.
std::string bytes_of(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i % 23);
    return bytes;
}

// What one fetch_sources call hands back: answer is empty on success and otherwise the reason,
// path is the kept file, notes tell of the sources left on the way, canceled says whether the
// progress callback stopped it.
struct Fetched {
    std::string answer, path, notes;
    bool canceled = false;
};

struct Downloads {
    fl3test::TempDir dir;
    fl3test::HttpServer server;
    fl3test::LocalHttp local_http;
    // Every source's catalog entry is built from this body, so a source serving anything else
    // fails the size or digest check.
    const std::string good = bytes_of(300000, 'a');

    std::string folder() const { return (dir / "originals").string(); }

    // A source named `name` for the good file's size and digest, served by `reply`.
    Original source(const std::string& name, fl3test::HttpReply reply)
    {
        server.serve("/" + name, std::move(reply));
        // Only the URL and name differ between sources; the digest and size are always the good
        // body's, whatever `reply` serves.
        return {server.url("/" + name), sdlfe::sha256_hex(good.data(), good.size()), name, "", good.size(), ""};
    }
    fl3test::HttpReply served(const std::string& body, std::int64_t rate = 0, double stall = 0) const
    {
        fl3test::HttpReply reply;
        reply.body = body;
        reply.bytes_per_second = rate;
        reply.stall_seconds = stall;
        return reply;
    }

    Fetched fetch(const std::vector<Original>& sources, const qxkit::SlowRule& rule = never_rule,
                  const sdlfe::games::OriginalsProgress& progress = {})
    {
        // An empty answer means the folder was taken and marked before any source is tried.
        EXPECT_EQ(prepare_originals_download(folder()), "");
        Fetched fetched;
        fetched.answer =
            fetch_sources(sources, folder(), rule, progress, fetched.path, fetched.canceled, fetched.notes);
        return fetched;
    }
};

} // namespace

// The stalled source sends nothing and is left at the 2 s check. The slow one, at 20000 bytes per
// second (about 19.5 KB/s), is left for being under 256 KB/s. The wrong one has the right size but
// another digest and is skipped. The good one is kept.
TEST(OriginalDownloads, leaves_a_stalled_and_a_slow_source_and_skips_a_wrong_file)
{
    Downloads d;
    const std::vector<Original> sources = {
        d.source("stalled.zip", d.served(d.good, 0, 60)),
        d.source("slow.zip", d.served(d.good, 20000)),
        d.source("wrong.zip", d.served(bytes_of(300000, 'b'))),
        d.source("good.zip", d.served(d.good)),
    };
    // A digest failure goes to stdout, not into the notes, so stdout is captured to find it.
    testing::internal::CaptureStdout();
    const Fetched fetched = d.fetch(sources, quick_rule);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fetched.answer, "");
    EXPECT_EQ(fetched.path, d.folder() + "/good.zip");
    const std::string host = "127.0.0.1:" + std::to_string(d.server.port());
    // The slow source's measured rate varies with the machine's load; the rest of the note does not.
    const std::string stalled = "stalled.zip from " + host + ": nothing came over the last 2 s: trying slow.zip from " +
                                host + "; slow.zip from " + host + ": too slow (";
    const std::string slow = " KB/s over the last 2 s, under 256 KB/s after 4 s): trying wrong.zip from " + host;
    // Only the start and the end of the notes are compared. The notes end at the move to
    // wrong.zip, because the digest failure adds no note.
    EXPECT_EQ(fetched.notes.substr(0, stalled.size()), stalled) << fetched.notes;
    ASSERT_GT(fetched.notes.size(), slow.size());
    EXPECT_EQ(fetched.notes.substr(fetched.notes.size() - slow.size()), slow) << fetched.notes;
    EXPECT_NE(log.find("fl3: launcher: original: " + sources[2].url + ": it does not match its SHA-256\n"),
              std::string::npos)
        << log;
    // Neither the skipped bodies nor any part file remain: only the kept download and the marker.
    EXPECT_EQ(fl3test::folder_tree(d.folder()),
              (fl3test::FolderTree{{"good.zip", "file:" + d.good},
                                   {"rebuild-original-download.txt", "file:" + marker_text}}));
}

// With one source there is nothing to move to: at 50000 bytes per second the 300000 bytes take
// about 6 s, past the 4 s check, yet the download finishes with no note.
TEST(OriginalDownloads, never_leaves_the_last_source_however_slow)
{
    Downloads d;
    const Fetched fetched = d.fetch({d.source("slow.zip", d.served(d.good, 50000))}, quick_rule);
    EXPECT_EQ(fetched.answer, "");
    EXPECT_EQ(fetched.notes, "");
    EXPECT_EQ(fetched.path, d.folder() + "/slow.zip");
}

// When every source fails, each reason goes into the answer in source order, joined with '; ', and
// the path stays empty.
TEST(OriginalDownloads, joins_the_reasons_of_every_failed_source)
{
    Downloads d;
    // A source that sends far more than the catalog's size is stopped on the way, not left to fill the disk.
    const std::string endless = bytes_of(3000000, 'c');
    const std::vector<Original> sources = {
        d.source("wrong.zip", d.served(bytes_of(300000, 'b'))),
        d.source("short.zip", d.served(d.good.substr(1))),
        d.source("long.zip", d.served(endless, 1000000)),
    };
    const Fetched fetched = d.fetch(sources);
    EXPECT_FALSE(fetched.canceled);
    EXPECT_EQ(fetched.path, "");
    // wrong.zip fails only its digest and short.zip is one byte short. long.zip's byte count
    // depends on when the download stopped it.
    const std::string start = "it does not match its SHA-256; it is 299999 bytes, not 300000; it is ";
    const std::string end = " bytes, not 300000";
    ASSERT_GT(fetched.answer.size(), start.size() + end.size());
    EXPECT_EQ(fetched.answer.substr(0, start.size()), start);
    EXPECT_EQ(fetched.answer.substr(fetched.answer.size() - end.size()), end) << fetched.answer;
    // The count long.zip reached is cut out from between the fixed texts and must stay below the
    // 3000000 bytes it would have sent.
    const std::string got = fetched.answer.substr(start.size(), fetched.answer.size() - start.size() - end.size());
    EXPECT_LT(std::stoull(got), endless.size()) << fetched.answer;
    // Every file and part file went; only the marker is left until the clean-up.
    EXPECT_EQ(fl3test::folder_tree(d.folder()),
              (fl3test::FolderTree{{"rebuild-original-download.txt", "file:" + marker_text}}));

    std::string path, notes;
    bool canceled = false;
    // An empty source list fails at once with its own answer.
    EXPECT_EQ(fetch_sources({}, d.folder(), never_rule, {}, path, canceled, notes), "no source listed");
}

// The callback returns false only for the checking step's label, so the download completes and the
// cancel lands while the digest is checked; the file is then removed and only the marker is left.
TEST(OriginalDownloads, a_cancel_while_checking_removes_the_file)
{
    Downloads d;
    const Fetched fetched =
        d.fetch({d.source("good.zip", d.served(d.good))}, never_rule, [](double, std::uint64_t, const char* label) {
            return label == nullptr || std::string(label) != "Checking the original game files";
        });
    EXPECT_TRUE(fetched.canceled);
    EXPECT_EQ(fetched.answer, "canceled");
    EXPECT_EQ(fl3test::folder_tree(d.folder()),
              (fl3test::FolderTree{{"rebuild-original-download.txt", "file:" + marker_text}}));
}

// A missing folder, an empty folder or one holding the marker is taken, and any old marker is
// rewritten. A folder of other files, a link to a folder, or a marker that is itself a link is
// refused, and nothing under the base changes.
TEST(OriginalDownloads, takes_only_a_folder_that_is_the_launchers)
{
    fl3test::TempDir dir;
    struct Row {
        const char* label;
        fl3test::FolderTree before;
        bool taken;
    };
    const Row rows[] = {
        {"missing", {}, true},
        {"empty", {{"x", "folder"}}, true},
        {"marked, with a leftover",
         {{"x/rebuild-original-download.txt", "file:old"}, {"x/a.zip.part", "file:1"}},
         true},
        {"other files, no marker", {{"x/notes.txt", "file:mine"}}, false},
        {"a link to an empty folder", {{"elsewhere", "folder"}, {"x", "link:elsewhere"}}, false},
        {"a marker that is a link",
         {{"x/rebuild-original-download.txt", "link:../target"}, {"target", "file:t"}},
         false},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const fs::path base = dir / std::to_string(i++);
        fl3test::make_folder_tree(base, row.before);
        // The "missing" row lays out no tree, so the base is made here so that it always exists
        // for the comparison.
        fs::create_directories(base);
        const fl3test::FolderTree before = fl3test::folder_tree(base);
        const std::string folder = (base / "x").string();
        const std::string answer = prepare_originals_download(folder);
        if (row.taken) {
            EXPECT_EQ(answer, "");
            EXPECT_EQ(fl3test::read_file(base / "x/rebuild-original-download.txt"), marker_text);
        } else {
            EXPECT_EQ(answer, folder + " is not the launcher's folder, so nothing was downloaded");
            EXPECT_EQ(fl3test::folder_tree(base), before);
        }
    }
}

// Removing the downloaded file also removes the folder when only the marker is left; if another
// entry such as a part file remains, it and the marker stay.
TEST(OriginalDownloads, clean_up_leaves_what_is_not_the_download)
{
    fl3test::TempDir dir;
    fl3test::make_folder_tree(dir / "only", {{"rebuild-original-download.txt", "file:m"}, {"a.zip", "file:1"}});
    clean_originals_download((dir / "only/a.zip").string(), (dir / "only").string());
    EXPECT_FALSE(fs::exists(dir / "only"));

    fl3test::make_folder_tree(
        dir / "more", {{"rebuild-original-download.txt", "file:m"}, {"a.zip", "file:1"}, {"b.zip.part", "file:2"}});
    clean_originals_download((dir / "more/a.zip").string(), (dir / "more").string());
    EXPECT_EQ(fl3test::folder_tree(dir / "more"),
              (fl3test::FolderTree{{"rebuild-original-download.txt", "file:m"}, {"b.zip.part", "file:2"}}));
}

TEST(OriginalDownloads, names_the_host_of_a_source)
{
    struct Row {
        std::string url, host;
    };
    const Row rows[] = {
        {"https://archive.example/files/a.zip", "archive.example"},
        {"https://archive.example", "archive.example"},
        {"file:///tmp/a.zip", ""},
        {"no-scheme/a.zip", "no-scheme"},
        {"ab", "ab"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::games::source_host(row.url), row.host) << row.url;
}
