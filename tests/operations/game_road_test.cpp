#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "games/copy_fixture.h"
#include "games/release_fixture.h"
#include "operations/launcher_fixture.h"
#include "screens/card_texts.h"
#include "support/fake_game.h"
#include "support/http_server.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::Launcher;

namespace {

// The launcher's game operations against a local release home whose SHA256SUMS is signed by a
// trusted test key, with the fake game as the program inside each release zip.
class GameRoad : public LauncherTest {
protected:
    void SetUp() override
    {
        options.write_dir = (dir / "write").string();
        options.fl3_program.clear(); // not installed
    }

    void TearDown() override
    {
        LauncherTest::TearDown(); // joins the usage-count threads
        counter.stop();
    }

    Launcher& make_life()
    {
        Launcher& l = make();
        l.games_dir.folder = (dir / "games").string();
        return l;
    }

    std::string release_zip(const std::string& version)
    {
        return zip_bytes(release_entries(version, fake_game_bytes(version)));
    }

    void offer(Launcher& l, const std::string& tag)
    {
        l.game_checks[0].verdict = upgrades::update::GameCheck::offered;
        l.game_checks[0].release = home.publish(tag, release_zip(tag.substr(1)));
    }

    // The usage counts that reached the counter, once `count` of them did (or a generous deadline
    // passed); the launcher is closed after that, since a closing launcher sends nothing more.
    std::vector<std::string> counts_sent(size_t count)
    {
        const Uint64 deadline = SDL_GetTicks() + 60000;
        while (counter.requests().size() < count && SDL_GetTicks() < deadline)
            SDL_Delay(5);
        launcher.reset();
        std::vector<std::string> targets;
        for (const HttpRequest& request : counter.requests())
            targets.push_back(request.target);
        return targets;
    }

    TempRootIn tmp{dir / "tmp"};
    FakeGameStateFolder state{dir / "fake-game-state"};
    ReleaseHome home;
    HttpServer counter;
    ScopedEnv counts{"FL3_COUNTS_TO", counter.url("/count")};
};

} // namespace

// DOWNLOAD into a folder the player chose, then UPDATE in that folder, then UPDATE ALL, and
// finally UNINSTALL: each job ends through finish_work with its status line, records and count.
TEST_F(GameRoad, download_update_update_all_and_uninstall)
{
    Launcher& l = make_life();
    const fs::path chosen = dir / "chosen";

    offer(l, "v1.0.0");
    logged([&] { l.install_or_update(0); });
    ASSERT_EQ(l.confirm_kind, sdlfe::confirm_where_to);
    std::string log = logged([&] {
        l.picked(sdlfe::pick_game_folder, chosen.string());
        l.install_game_now(0);
    });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.work->title, "DOWNLOADING FERROLANCE 3");
    EXPECT_EQ(l.screen, sdlfe::screen_work);
    EXPECT_NE(log.find("fl3: launcher: Ferrolance 3 goes into " + chosen.string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fl3: launcher: job: Ferrolance 3: game:fl3 "), std::string::npos) << log;
    log = finish_job();
    EXPECT_EQ(l.status_line, "Ferrolance 3 1.0.0 is installed.") << log;
    EXPECT_TRUE(l.status_good);
    EXPECT_EQ(l.screen, sdlfe::screen_main);
    EXPECT_EQ(sdlfe::read_config_key(options.write_dir, "games_fl3"), chosen.string());
    EXPECT_EQ(l.copies[0].kind, sdlfe::copy_installed);
    EXPECT_EQ(l.game_program(0), (chosen / "fl3.exe").string());
    EXPECT_EQ(l.game_checks[0].verdict, upgrades::update::GameCheck::newest);
    EXPECT_NE(log.find("fl3: launcher: games: fl3 now v1.0.0 at " + (chosen / "fl3.exe").string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(l.where_to.game, -1);

    // The player's files stay through an update.
    write_file(chosen / "saves/slot1", "slot one");
    offer(l, "v2.0.0");
    logged([&] { l.install_or_update(0); });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.work->title, "UPDATING FERROLANCE 3");
    EXPECT_EQ(l.pending_count.from, "v1.0.0");
    log = finish_job();
    EXPECT_EQ(l.status_line, "Ferrolance 3 2.0.0 is installed.") << log;
    EXPECT_EQ(read_file(chosen / "saves/slot1"), "slot one");
    EXPECT_EQ(l.installed_version(0), "v2.0.0");

    offer(l, "v3.0.0");
    ASSERT_EQ(l.update_all_count(), 1);
    logged([&] {
        l.build_update_all_list();
        l.plan_update_all();
    });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.screen, sdlfe::screen_main); // UPDATE ALL shows its list, not the work screen
    log = finish_job();
    EXPECT_EQ(l.update_all.mode, 3);
    EXPECT_EQ(l.update_all.entries[0].state, Launcher::entry_done);
    EXPECT_NE(log.find("fl3: launcher: update all: ended: Ferrolance 3 3.0.0: done\n"), std::string::npos) << log;
    EXPECT_EQ(l.installed_version(0), "v3.0.0");

    l.page_game = 0;
    logged([&] { l.uninstall_go(false); });
    ASSERT_TRUE(l.work);
    log = finish_job();
    EXPECT_EQ(l.status_line, "Ferrolance 3 was uninstalled. Your pilots, saves, settings and mods are kept.") << log;
    EXPECT_FALSE(fs::exists(chosen / "fl3.exe"));
    EXPECT_EQ(read_file(chosen / "saves/slot1"), "slot one");

    const std::vector<std::string> sent = counts_sent(3);
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<std::string> expected{"kind=install&game=fl3&from=&to=1.0.0",
                                            "kind=update&game=fl3&from=1.0.0&to=2.0.0",
                                            "kind=update&game=fl3&from=2.0.0&to=3.0.0"};
    for (const std::string& query : expected) {
        bool found = false;
        for (const std::string& target : sent)
            found = found || target.find(query) != std::string::npos;
        EXPECT_TRUE(found) << query;
    }
}

// A picked release zip is checked against the SHA256SUMS beside it before anything is installed:
// a wrong digest is refused, a zip without the list asks first, the release's own file installs.
TEST_F(GameRoad, a_picked_zip_is_checked_before_it_is_installed)
{
    Launcher& l = make_life();
    const std::string zip = release_zip("1.5.0");
    const std::string name = "Ferro3-v1.5.0-win64.zip";
    const std::string digest = sdlfe::sha256_hex(zip.data(), zip.size());
    const std::string wrong(64, '0');
    struct Case {
        const char* what;
        std::string sums; // empty: no SHA256SUMS beside the zip
        int confirm_kind;
        bool installs;
        std::string status;
    };
    const std::vector<Case> cases{
        {"wrong digest", wrong + "  " + name + "\n", sdlfe::confirm_none, false,
         "That file arrived damaged, or is not this release's file. Nothing was installed."},
        {"no list", "", sdlfe::confirm_file_failed, false, ""},
        {"good file", digest + "  " + name + "\n", sdlfe::confirm_none, true,
         "Ferrolance 3 1.5.0 is installed from " + name + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "picked" / c.what;
        write_file(folder / name, zip);
        if (!c.sums.empty())
            write_file(folder / "SHA256SUMS", c.sums);
        l.confirm_kind = sdlfe::confirm_none;
        logged([&] { l.picked(sdlfe::pick_download, (folder / name).string()); });
        ASSERT_TRUE(l.work);
        EXPECT_EQ(l.work->title, "CHECKING THE FILE");
        finish_job();
        EXPECT_EQ(l.confirm_kind, c.confirm_kind);
        EXPECT_EQ(static_cast<bool>(l.work), c.installs);
        if (c.installs) {
            EXPECT_EQ(l.work->title, "INSTALLING FROM A FILE");
            const std::string log = finish_job();
            EXPECT_EQ(l.copies[0].record.sha256, digest) << log;
            EXPECT_NE(log.find("fl3: launcher: games: fl3 now 1.5.0 at "), std::string::npos) << log;
        } else {
            EXPECT_FALSE(fs::exists(dir / "games/fl3"));
        }
        EXPECT_EQ(l.status_line, c.status);
    }
    const std::vector<std::string> sent = counts_sent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("kind=install&game=fl3&from=&to=1.5.0"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("src=none"), std::string::npos) << sent[0];
}

// An update whose download fails leaves the installed copy and the player's files as they were,
// keeps offering the release and sends no count.
TEST_F(GameRoad, a_failed_update_leaves_the_copy_as_it_was)
{
    Launcher& l = make_life();
    offer(l, "v1.0.0");
    logged([&] {
        l.install_or_update(0);
        l.install_game_now(0);
    });
    ASSERT_TRUE(l.work);
    finish_job();
    ASSERT_EQ(l.installed_version(0), "v1.0.0") << l.status_line;
    const fs::path copy = dir / "games/fl3";
    write_file(copy / "saves/slot1", "slot one");
    const std::string zip = release_zip("2.0.0");
    HttpReply cut;
    cut.body = zip;
    cut.cut_at = 100;
    HttpReply gone;
    gone.status = 404;
    const std::vector<std::pair<const char*, HttpReply>> cases{{"the server cuts the download", cut},
                                                               {"the release file vanished", gone}};
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        l.game_checks[0].verdict = upgrades::update::GameCheck::offered;
        l.game_checks[0].release = home.publish("v2.0.0", zip);
        home.server.serve("/v2.0.0/Ferro3-v2.0.0-win64.zip", reply);
        logged([&] { l.install_or_update(0); });
        ASSERT_TRUE(l.work);
        const std::string log = finish_job();
        EXPECT_FALSE(l.status_good) << log;
        EXPECT_NE(l.status_line.find("Nothing was installed."), std::string::npos) << l.status_line;
        EXPECT_EQ(l.installed_version(0), "v1.0.0");
        EXPECT_EQ(l.game_checks[0].verdict, upgrades::update::GameCheck::offered);
        EXPECT_EQ(read_file(copy / "readme.txt"), "readme 1.0.0");
        EXPECT_EQ(read_file(copy / "saves/slot1"), "slot one");
    }
    const std::vector<std::string> sent = counts_sent(1);
    ASSERT_EQ(sent.size(), 1u); // the first install's alone
    EXPECT_NE(sent[0].find("kind=install"), std::string::npos) << sent[0];
}

namespace {

// A status answer of the fake game: the version it has, its files missing and setup level 1, and
// the "update" value saying whether its program updates itself.
std::string missing_files_status(int update)
{
    return "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"${version}\",\"files\":{\"state\":"
           "\"missing\"},\"setup\":1,\"update\":" +
           std::to_string(update) + "}\n";
}

// Kindling as a second UPDATE ALL entry: an installed copy offered a release with no file, so its
// job fails at once when its turn comes.
void offer_kindling(Launcher& l)
{
    l.copies[4].kind = sdlfe::copy_installed;
    l.copies[4].record.tag = "ewk-v1.0.0";
    l.game_checks[4].verdict = upgrades::update::GameCheck::offered;
    l.game_checks[4].release.tag = "ewk-v1.1.0";
}

} // namespace

// An UPDATE ALL entry whose update is the game's first launcher copy goes on into getting its
// original game files; the entry ends with that job, so the run goes on, or ends as canceled.
TEST_F(GameRoad, update_all_goes_on_after_a_first_copy_got_its_game_files)
{
    const fs::path players_copy = dir / "players-copy";
    fs::create_directories(players_copy);
    const std::string found = "{\"done\":true,\"ok\":true,\"path\":\"" + players_copy.string() + "\"}";
    const std::string in_place = "{\"done\":true,\"ok\":true,\"in_place\":true,\"words\":\"Found it.\",\"where\":\"" +
                                 players_copy.string() + "\"}";
    const std::string ran_on = "Ferrolance 3 2.0.0: done; Kindling Vidarod 1.1.0: failed: this release of Kindling "
                               "Vidarod has no file for this computer";
    struct Row {
        const char* what;
        std::string script; // the fake game's status and answers to the setup tasks
        bool chained;       // the game files were looked for after the install
        bool cancel;        // CANCEL in the box while they are looked for
        std::string ended;  // the run's summary
    };
    const std::vector<Row> rows{
        {"the files found",
         missing_files_status(0) + "[setup --search]\nprint " + found + "\n[setup --look]\nprint " + in_place + "\n",
         true, false, ran_on},
        {"canceled while they are looked for", missing_files_status(0) + "[setup --search]\non-cancel exit 0\nhang\n",
         true, true, "Ferrolance 3 2.0.0: done; Kindling Vidarod 1.1.0: skipped: canceled"},
        // No job for the game files starts: the install's own end ends the entry.
        {"the files there already", "", false, false, ran_on},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        launcher.reset();
        sdlfe::set_closing(false);
        options.write_dir = (dir / "write" / row.what).string();
        Launcher& l = make();
        l.games_dir.folder = (dir / "games" / row.what).string();
        // A copy linked from elsewhere; the launcher has none of its own yet.
        FakeGame linked(dir / "linked");
        linked.script(row.script);
        l.copies[0].kind = sdlfe::copy_linked;
        l.copies[0].linked_program = linked.path();
        l.copies[0].linked_version = "v1.0.0";
        l.game_program(0) = linked.path();
        offer(l, "v2.0.0");
        offer_kindling(l);

        logged([&] {
            l.build_update_all_list();
            l.plan_update_all();
        });
        ASSERT_TRUE(l.work);
        std::string log = finish_job(); // the install
        if (row.chained) {
            ASSERT_TRUE(l.work) << log;
            EXPECT_EQ(l.work->kind, sdlfe::job_original_files);
            EXPECT_EQ(l.update_all.entries[0].state, Launcher::entry_at_work);
            if (row.cancel)
                logged([&] { l.activate(82); });
            log = finish_job();
            EXPECT_EQ(l.files_failure[0], row.cancel ? "Getting the game files was canceled" : "") << log;
        }
        EXPECT_EQ(l.update_all.entries[0].state, Launcher::entry_done) << log;
        if (!row.cancel) {
            ASSERT_TRUE(l.work) << log;
            EXPECT_EQ(l.update_all.running_entry, 1);
            log = finish_job();
        }
        EXPECT_FALSE(l.work);
        EXPECT_EQ(l.update_all.mode, 3) << log;
        EXPECT_EQ(l.update_all.running_entry, -1);
        EXPECT_NE(log.find("fl3: launcher: update all: ended: " + row.ended + "\n"), std::string::npos) << log;
    }
}

// CANCEL in the UPDATE ALL box while a game's update runs: that entry and every one not yet
// started read "skipped: canceled", the launcher's own update included, and the run ends.
TEST_F(GameRoad, update_all_canceled_mid_run_skips_what_is_not_done)
{
    Launcher& l = make_life();
    FakeGame linked(dir / "linked");
    linked.script(missing_files_status(1) + "[update]\non-cancel exit 0\nhang\n");
    l.copies[0].kind = sdlfe::copy_linked;
    l.copies[0].linked_program = linked.path();
    l.copies[0].linked_version = "v1.0.0";
    l.game_program(0) = linked.path();
    l.answered[0] = true;
    l.status[0].update = 1; // its program updates itself, and hangs until it is canceled
    offer(l, "v2.0.0");
    offer_kindling(l);
    l.update_offer = std::make_shared<upgrades::update::Verdict>();
    l.update_offer->release.tag = "v2.5.0";

    logged([&] {
        l.build_update_all_list();
        l.plan_update_all();
    });
    ASSERT_TRUE(l.work);
    ASSERT_EQ(l.update_all.entries.size(), 3u);
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[1]), "waiting");
    logged([&] { l.activate(82); });
    EXPECT_TRUE(l.work->cancel.load());
    const std::string log = finish_job();
    EXPECT_FALSE(l.work) << log;
    EXPECT_EQ(l.update_all.mode, 3);
    for (const Launcher::UpdateAllEntry& entry : l.update_all.entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.state, Launcher::entry_skipped);
        EXPECT_EQ(l.update_all_entry_text(entry), "skipped: canceled");
    }
    EXPECT_NE(log.find("fl3: launcher: update all: ended: Ferrolance 3 2.0.0: skipped: canceled; Kindling Vidarod "
                       "1.1.0: skipped: canceled; Ironmark launcher 2.5.0: skipped: canceled\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(l.status_good) << "a cancel is no failure: " << l.status_line;
    std::vector<std::vector<std::string>> told; // what each "--update" run read on its input
    for (const FakeRun& run : linked.runs())
        if (!run.args.empty() && run.args[0] == "--update")
            told.push_back(run.input);
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"cancel"}})) << "the program was told to stop";

    // CLOSE names neither updated nor failed games.
    logged([&] { l.activate(83); });
    EXPECT_EQ(l.update_all.mode, 0);
    EXPECT_EQ(l.status_line, "");
    EXPECT_TRUE(l.status_good);
}

// A linked copy whose status says its program updates itself is updated by that program
// ("--update" "--to" the offered tag, with the game's arguments), not by the launcher's install;
// the launcher sends no usage count for it and looks at the copy again afterwards, so the card
// offers the update only while the program still carries the old version.
TEST_F(GameRoad, a_linked_copy_updates_itself)
{
    struct Row {
        const char* what;
        std::string update; // the fake game's [update] section; empty: its default, a success
        std::string stamp;  // the program's version stamp once the update is over
        bool ok;
        std::string status;
        bool still_offered;
    };
    const std::vector<Row> rows{
        {"it updates", "", "v2.0.0", true, "Ferrolance 3 is updated to 2.0.0.", false},
        {"it fails", "[update]\nprint {\"done\":true,\"ok\":false,\"why\":\"The disk is full.\"}\n", "v1.0.0",
         false, "The disk is full.", true},
    };
    Launcher& l = make_life();
    FakeGame linked(dir / "linked");
    ASSERT_TRUE(sdlfe::set_config_value(options.write_dir, "link_fl3", linked.path()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        linked.stamp("v1.0.0");
        linked.script(missing_files_status(1) + row.update);
        l.copies[0].kind = sdlfe::copy_linked;
        l.copies[0].linked_program = linked.path();
        l.copies[0].linked_version = "v1.0.0";
        l.game_program(0) = linked.path();
        l.answered[0] = true;
        l.status[0].update = 1;
        offer(l, "v2.0.0");
        const size_t runs_before = linked.runs().size();

        std::string log = logged([&] { l.install_or_update(0); });
        ASSERT_TRUE(l.work);
        EXPECT_EQ(l.work->title, "UPDATING FERROLANCE 3");
        EXPECT_TRUE(l.self_updating);
        EXPECT_TRUE(l.pending_count.kind.empty()) << "no usage count for a copy that updates itself";
        EXPECT_NE(log.find("fl3: launcher: games: fl3: the linked copy updates itself (its status serves --update)\n"),
                  std::string::npos)
            << log;
        // A real program's update replaces its file, which then carries the new stamp; the stamp
        // goes in once the program has ended, since a running program's file cannot be written.
        ASSERT_TRUE(wait_until([&] { return l.work->done.load(); }));
        linked.stamp(row.stamp);
        log = finish_job();
        EXPECT_EQ(l.status_line, row.status) << log;
        EXPECT_EQ(l.status_good, row.ok);
        EXPECT_FALSE(l.self_updating);
        EXPECT_EQ(l.screen, sdlfe::screen_main);
        EXPECT_FALSE(l.work) << "nothing chained after it";
        // Nothing of the launcher's own was installed: the game is still the linked copy.
        EXPECT_FALSE(l.launcher_copy[0]);
        EXPECT_EQ(l.copies[0].kind, sdlfe::copy_linked);
        EXPECT_EQ(l.game_program(0), linked.path());
        EXPECT_FALSE(fs::exists(dir / "games/fl3"));
        EXPECT_NE(log.find("fl3: launcher: games: fl3: linked "), std::string::npos) << "located again: " << log;
        // The copy's new version is judged again on its own: the card offers the update only when
        // the program still carries the old version.
        EXPECT_EQ(l.game_checks[0].verdict == upgrades::update::GameCheck::offered, row.still_offered) << log;
        sdlfe::GameCard card;
        l.fill_card(card, 0);
        const bool update_line = std::find(card.lines.begin(), card.lines.end(), "Update 2.0.0 is ready") != card.lines.end();
        EXPECT_EQ(update_line, row.still_offered) << sdlfe::card_summary(card);

        std::vector<std::vector<std::string>> updates;
        const std::vector<FakeRun> runs = linked.runs();
        for (size_t i = runs_before; i < runs.size(); ++i)
            if (!runs[i].args.empty() && runs[i].args[0] == "--update")
                updates.push_back(runs[i].args);
        EXPECT_EQ(updates, (std::vector<std::vector<std::string>>{
                               {"--update", "--to", "v2.0.0", "--write-dir", options.write_dir}}));
    }
    EXPECT_TRUE(counts_sent(0).empty());
}
