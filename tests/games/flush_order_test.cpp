#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafolder/repoint.h"
#include "games/carry_over.h"
#include "games/copy_fixture.h"
#include "games/install_file.h"
#include "games/recovery.h"
#include "games/release_fixture.h"
#include "games/retire.h"
#include "platform/file_ops.h"
#include "support/fake_game.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using qxkit::fileops::Act;
using qxkit::fileops::Call;
using qxkit::fileops::Op;

namespace {

// The player's own files in an installed copy that no release brings: a folder and a file.
FolderTree players_own()
{
    return {{"saves", "folder"}, {"saves/slot1", "file:slot one"}, {"user.cfg", "file:volume=3"}};
}

// The games' installs and the retiring of an older copy, each on a folder of its own: a picked zip
// installed over a copy in the games folder (the player's files carried), into an empty games
// folder, or into the game's own folder by a swap; and an older copy retired into a new one.
struct Place {
    TempDir dir;
    fs::path games = dir / "games";
    fs::path copy = games / "fl3";
    fs::path staging = games / ".incoming";
    fs::path aside = games / ".fl3.old";
    fs::path own = dir / "Ferrolance 3";
    fs::path older = dir / "old-games/fl3";
    fs::path older_aside = dir / "old-games/.fl3.old";
    fs::path zip = dir / "Ferro3-v2.0.0-win64.zip";
    // The player's settings, in a folder of their own.
    fs::path settings = dir / "settings/fl3.cfg";
    std::optional<FakeGame> new_game; // the program of the copy that retires an older one
    std::string log;

    Place() { write_file(zip, zip_bytes(release_entries("2.0.0", stamped_program("2.0.0")))); }

    sdlfe::games::Done install(bool into_own)
    {
        auto folder_of = [&](upgrades::update::Game) { return into_own ? own.string() : std::string(); };
        testing::internal::CaptureStdout();
        const std::string bytes = read_file(zip);
        sdlfe::games::Done done = sdlfe::games::install_file(games.string(), folder_of, zip.string(),
                                                             sdlfe::sha256_hex(bytes.data(), bytes.size()), {});
        log = testing::internal::GetCapturedStdout();
        return done;
    }
};

// What each kind of run starts from and runs, the folder it must leave as it was when it changes
// nothing, and the recovery of the next try.
struct Scenario {
    std::function<void(Place&)> make;
    std::function<std::string(Place&)> run; // the run's answer to the player
    std::function<fs::path(const Place&)> watched;
    std::function<void(const Place&)> recover;
};

void recover_games_folder(const Place& p)
{
    std::string error;
    ASSERT_TRUE(sdlfe::games::recover_games_folder_copy(p.games.string(), fl3, error)) << error;
}

const Scenario update_in_games_folder{
    [](Place& p) {
        make_folder_tree(p.games, joined({{{"rebuild-games.txt", "file:# games\n"}},
                                          under("fl3", joined({old_copy(), players_own()}))}));
    },
    [](Place& p) { return p.install(false).text; }, [](const Place& p) { return p.games; }, recover_games_folder};

const Scenario first_install_in_games_folder{[](Place& p) { fs::create_directories(p.games); },
                                             [](Place& p) { return p.install(false).text; },
                                             [](const Place& p) { return p.games; }, recover_games_folder};

const Scenario update_in_own_folder{
    [](Place& p) {
        make_folder_tree(p.own, joined({game_folder_records(), players_own(), old_copy()}));
    },
    [](Place& p) { return p.install(true).text; }, [](const Place& p) { return p.own; },
    [](const Place& p) { sdlfe::games::recover_swap(p.own, fl3); }};

const Scenario retire_older{
    [](Place& p) {
        make_folder_tree(p.own, joined({game_folder_records(), new_copy()}));
        p.new_game.emplace(p.own, "fl3.exe");
        p.new_game->script(
            "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"2.0.0\",\"files\":{\"state\":\"ready\"}}\n");
        make_folder_tree(p.older.parent_path(),
                         joined({{{"rebuild-games.txt", "file:"}},
                                 under("fl3", joined({old_copy(), players_own(), {{"install/orig.dat", "file:o"}}}))}));
        write_file(p.settings, "install=" + (p.older / "install").string() + "\n");
    },
    [](Place& p) {
        auto repoint = [&](const std::string& from, const std::string& to) {
            return qxkit::data_folder::repoint_file(p.settings.string(), {{from, to}});
        };
        testing::internal::CaptureStdout();
        sdlfe::games::OlderCopy retired =
            sdlfe::games::retire_older_copy(p.own.string(), fl3, p.older.string(), repoint);
        p.log = testing::internal::GetCapturedStdout();
        return retired.message;
    },
    [](const Place& p) { return p.older.parent_path(); }, [](const Place&) {}};

// What an earlier run left when the flush after its switch failed: the new copy in place and the
// installed one still aside. The recovery of the next try clears the aside only after a flush.
const Scenario leftover_in_games_folder{
    [](Place& p) {
        make_folder_tree(p.games, joined({{{"rebuild-games.txt", "file:# games\n"}},
                                          under("fl3", joined({new_copy(), players_own()})),
                                          under(".fl3.old", joined({old_copy(), players_own()}))}));
    },
    [](Place& p) {
        std::string error;
        (void)sdlfe::games::recover_games_folder_copy(p.games.string(), fl3, error);
        return error;
    },
    [](const Place& p) { return p.games; }, recover_games_folder};

// An install over a copy in the games folder beside a copy aside whose record cannot be read (its
// bytes lost to a power cut after a carry-over whose last flush failed): that aside is the
// leftover of a finished carry-over only once the names of both copies are surely on the disk.
const Scenario update_beside_an_unreadable_leftover{
    [](Place& p) {
        FolderTree unreadable = joined({old_copy(), players_own()});
        unreadable["rebuild-game.txt"] = "file:";
        make_folder_tree(p.games, joined({{{"rebuild-games.txt", "file:# games\n"}},
                                          under("fl3", joined({old_copy(), players_own()})),
                                          under(".fl3.old", unreadable)}));
    },
    [](Place& p) { return p.install(false).text; }, [](const Place& p) { return p.games; }, recover_games_folder};

const Scenario leftover_in_own_folder{
    [](Place& p) {
        make_folder_tree(p.own, joined({game_folder_records(), players_own(), new_copy(),
                                        under(".rebuild-old", staged(old_copy()))}));
    },
    [](Place& p) {
        testing::internal::CaptureStdout();
        sdlfe::games::recover_swap(p.own, fl3);
        p.log = testing::internal::GetCapturedStdout();
        return p.log;
    },
    [](const Place& p) { return p.own; }, [](const Place& p) { sdlfe::games::recover_swap(p.own, fl3); }};

bool within(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

bool strictly_within(const fs::path& path, const fs::path& folder) { return path != folder && within(path, folder); }

// One kind of call, as the order checks name it.
struct Step {
    std::string what;
    std::function<bool(const Call&)> is;
};

const Step run_started{"the run's first call", [](const Call& call) { return call.index == 1; }};

Step changed_in(const fs::path& folder)
{
    return {"the last change in " + folder.string(), [folder](const Call& call) {
                const bool writes = call.op == Op::write || call.op == Op::write_data || call.op == Op::create_folder;
                return (writes && within(call.path, folder)) || (call.op == Op::rename && within(call.other, folder));
            }};
}

Step renamed(const fs::path& from, const fs::path& to)
{
    return {"the rename of " + from.string() + " to " + to.string(), [from, to](const Call& call) {
                return call.op == Op::rename && fs::path(call.path) == from && fs::path(call.other) == to;
            }};
}

Step moved_into(const fs::path& folder)
{
    return {"a move into " + folder.string(),
            [folder](const Call& call) { return call.op == Op::rename && strictly_within(call.other, folder); }};
}

Step moved_out_of(const fs::path& folder)
{
    return {"a move out of " + folder.string(), [folder](const Call& call) {
                return call.op == Op::rename && strictly_within(call.path, folder) &&
                       !strictly_within(call.other, folder);
            }};
}

Step removal_in(const fs::path& folder)
{
    return {"a removal in " + folder.string(), [folder](const Call& call) {
                return (call.op == Op::remove && within(call.path, folder)) ||
                       (call.op == Op::rename && fs::path(call.path) == folder);
            }};
}

Step file_system_flushed(const fs::path& path)
{
    return {"the disk of " + path.string(), [path](const Call& call) {
                return call.op == Op::sync_file_system && (within(call.path, path) || within(path, call.path));
            }};
}

Step flushed_under_its_name(const fs::path& file)
{
    return {file.string() + " under its name",
            [file](const Call& call) { return call.op == Op::sync_file && fs::path(call.path) == file; }};
}

Step folder_flushed(const fs::path& folder)
{
    return {"the folder " + folder.string(),
            [folder](const Call& call) { return call.op == Op::sync_folder && fs::path(call.path) == folder; }};
}

Step renamed_onto(const fs::path& to)
{
    return {"the rename onto " + to.string(),
            [to](const Call& call) { return call.op == Op::rename && fs::path(call.other) == to; }};
}

// Between the last `after` and the first `before` that follows it comes `flush`: by default the
// flush of the file system holding a path.
struct Between {
    Step flush;
    Step after;
    Step before;

    Between(Step flush, Step after, Step before)
        : flush(std::move(flush)), after(std::move(after)), before(std::move(before))
    {
    }
    Between(const fs::path& flushed, Step after, Step before)
        : Between(file_system_flushed(flushed), std::move(after), std::move(before))
    {
    }
};

} // namespace

// A power cut keeps names, but not always the bytes they lead to: on ext4, XFS and btrfs a new
// file's data reaches the disk up to half a minute after its name, and FAT32 keeps no order at all.
// So everything a switch-over counts on is flushed before it: a carried copy of the player's files
// before it takes its name, the whole new copy (records included) before the installed copy moves
// aside or the new one takes its name, and the names of the switch before anything of the installed
// or older copy is deleted.
TEST(GameFlushes, every_flush_comes_before_what_counts_on_it)
{
    struct Row {
        const char* label;
        const Scenario& scenario;
        std::function<std::vector<Between>(const Place&)> order;
    } rows[] = {
        {"an update in the games folder carrying a folder and a file", update_in_games_folder,
         [](const Place& p) {
             return std::vector<Between>{
                 {p.staging, changed_in(p.staging / "saves.part"),
                  renamed(p.staging / "saves.part", p.staging / "saves")},
                 {p.staging, changed_in(p.staging / "user.cfg.part"),
                  renamed(p.staging / "user.cfg.part", p.staging / "user.cfg")},
                 {p.staging, changed_in(p.staging), renamed(p.copy, p.aside)},
                 {p.games, renamed(p.copy, p.aside), renamed(p.staging, p.copy)},
                 {p.games, renamed(p.staging, p.copy), removal_in(p.aside)},
             };
         }},
        {"an update in the games folder beside a leftover aside whose record cannot be read",
         update_beside_an_unreadable_leftover,
         [](const Place& p) {
             return std::vector<Between>{{p.games, run_started, removal_in(p.aside)}};
         }},
        {"a first install into the games folder", first_install_in_games_folder,
         [](const Place& p) {
             return std::vector<Between>{{p.staging, changed_in(p.staging), renamed(p.staging, p.copy)}};
         }},
        {"an update in the game's own folder", update_in_own_folder,
         [](const Place& p) {
             const fs::path part = p.own / ".rebuild-part";
             const fs::path old = p.own / ".rebuild-old";
             const Step entry_moved_in{
                 "the last entry before the record moved out of " + part.string(), [part](const Call& call) {
                     return moved_out_of(part).is(call) && fs::path(call.path).filename() != "rebuild-game.txt";
                 }};
             return std::vector<Between>{
                 {part, changed_in(part), moved_into(old)},
                 {p.own, moved_into(old), moved_out_of(part)},
                 // the entries moved in are on the disk before the record, which the recovery takes
                 // for a finished swap
                 {p.own, entry_moved_in, renamed(part / "rebuild-game.txt", p.own / "rebuild-game.txt")},
                 {p.own, moved_out_of(part), removal_in(old)},
             };
         }},
        {"an older copy retired", retire_older,
         [](const Place& p) {
             return std::vector<Between>{
                 {p.own, changed_in(p.own / "saves.part"), renamed(p.own / "saves.part", p.own / "saves")},
                 {p.own, changed_in(p.own / "user.cfg.part"), renamed(p.own / "user.cfg.part", p.own / "user.cfg")},
                 {p.own, changed_in(p.own), removal_in(p.older)},
                 // the settings name the new copy only once it is on its disk, and are on theirs
                 // before the older copy goes
                 {p.own, changed_in(p.own), changed_in(p.settings.parent_path())},
                 {flushed_under_its_name(p.settings), renamed_onto(p.settings), renamed(p.older, p.older_aside)},
                 {folder_flushed(p.settings.parent_path()), renamed_onto(p.settings), renamed(p.older, p.older_aside)},
             };
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Place p;
        row.scenario.make(p);
        std::vector<Call> calls;
        FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const Call& call) {
            calls.push_back(call);
            return Act{};
        });
        const std::string answer = row.scenario.run(p);
        qxkit::fileops::set_hook({});
        ASSERT_FALSE(answer.starts_with("Nothing") || answer.find("stays") != std::string::npos) << answer;

        const long end = static_cast<long>(calls.size());
        for (const Between& check : row.order(p)) {
            long after = -1;
            for (long i = 0; i < end; ++i)
                if (check.after.is(calls[static_cast<std::size_t>(i)]))
                    after = i;
            ASSERT_GE(after, 0) << "no " << check.after.what;
            long before = -1;
            for (long i = after + 1; i < end && before < 0; ++i)
                if (check.before.is(calls[static_cast<std::size_t>(i)]))
                    before = i;
            ASSERT_GE(before, 0) << "no " << check.before.what << " after " << check.after.what;
            const bool flushed = std::any_of(calls.begin() + after + 1, calls.begin() + before, check.flush.is);
            EXPECT_TRUE(flushed) << check.flush.what << " is not flushed between " << check.after.what << " and "
                                 << check.before.what;
        }
    }
}

// A flush that fails before the switch-over ends the run with nothing changed. One that fails
// after it leaves the installed copy aside, and the next try flushes before it clears it; a
// recovery whose flush fails keeps the aside for the try after.
TEST(GameFlushes, a_flush_that_fails_never_lets_go_of_what_could_restore_a_file)
{
    const std::string unchanged =
        "Nothing was installed: the new copy could not be flushed to disk (Input/output error): nothing was changed.";
    const std::string installed = "Ferrolance 3 2.0.0 is installed from Ferro3-v2.0.0-win64.zip.";
    struct Row {
        const char* label;
        const Scenario& scenario;
        std::function<fs::path(const Place&)> failing; // the flush that fails, by its path
        int nth;                                       // and which one of that path
        std::function<std::string(const Place&)> answer;
        const char* kept; // what waits aside after a switch-over, relative to the test folder
    } rows[] = {
        {"a carried folder", update_in_games_folder, [](const Place& p) { return p.staging / "saves.part"; }, 1,
         [](const Place&) {
             return "Nothing was installed: its saves could not be carried over (the copy could not be flushed to "
                    "disk (Input/output error)): nothing was changed.";
         },
         nullptr},
        {"the new copy in the games folder", update_in_games_folder, [](const Place& p) { return p.staging; }, 1,
         [&](const Place&) { return unchanged; }, nullptr},
        {"the installed copy moved aside in the games folder", update_in_games_folder,
         [](const Place& p) { return p.games; }, 1,
         [](const Place&) {
             return "Nothing was installed: the installed copy moved aside could not be flushed to disk "
                    "(Input/output error); the installed one is kept.";
         },
         nullptr},
        {"the games folder after the switch", update_in_games_folder, [](const Place& p) { return p.games; }, 2,
         [&](const Place&) { return installed; }, "games/.fl3.old"},
        {"the new copy in the game's own folder", update_in_own_folder,
         [](const Place& p) { return p.own / ".rebuild-part"; }, 1, [&](const Place&) { return unchanged; }, nullptr},
        {"the installed copy moved aside in the game's own folder", update_in_own_folder,
         [](const Place& p) { return p.own; }, 1,
         [](const Place&) {
             return "Nothing was installed: the installed copy moved aside could not be flushed to disk "
                    "(Input/output error); the installed one is kept.";
         },
         nullptr},
        {"the new copy's entries in the game's own folder, before its record moves in", update_in_own_folder,
         [](const Place& p) { return p.own; }, 2,
         [](const Place&) {
             return "Nothing was installed: the new copy moved in could not be flushed to disk (Input/output error); "
                    "the installed one is kept.";
         },
         nullptr},
        {"the game's own folder after the switch", update_in_own_folder, [](const Place& p) { return p.own; }, 3,
         [&](const Place&) { return installed; }, "Ferrolance 3/.rebuild-old"},
        {"the games folder before a leftover aside goes", leftover_in_games_folder,
         [](const Place& p) { return p.games; }, 1,
         [](const Place& p) { return p.games.string() + " could not be flushed to disk (Input/output error)"; },
         nullptr},
        {"the games folder before a leftover aside whose record cannot be read goes",
         update_beside_an_unreadable_leftover, [](const Place& p) { return p.games; }, 1,
         [](const Place& p) {
             return "Nothing was installed: " + p.games.string() +
                    " could not be flushed to disk (Input/output error).";
         },
         nullptr},
        {"the game's own folder before a leftover .rebuild-old goes", leftover_in_own_folder,
         [](const Place& p) { return p.own; }, 1,
         [](const Place& p) {
             return "fl3: launcher: games: fl3: " + (p.own / ".rebuild-old").string() + " stays: the copy in " +
                    p.own.string() + " cannot be flushed to disk (Input/output error)\n";
         },
         nullptr},
        {"the new copy retiring an older one", retire_older, [](const Place& p) { return p.own; }, 1,
         [](const Place& p) {
             return "the new copy in " + p.own.string() +
                    " could not be flushed to disk (Input/output error): the older copy at " + p.older.string() +
                    " stays";
         },
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Place p;
        row.scenario.make(p);
        const fs::path watched = row.scenario.watched(p);
        const FolderTree before = folder_tree(watched);
        const fs::path failing = row.failing(p);
        int seen = 0;
        FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const Call& call) {
            const bool fails = call.op == Op::sync_file_system && fs::path(call.path) == failing && ++seen == row.nth;
            return fails ? Act{Act::fail, EIO} : Act{};
        });
        const std::string answer = row.scenario.run(p);
        qxkit::fileops::set_hook({});
        EXPECT_EQ(answer, row.answer(p));
        if (row.kept == nullptr) {
            const FolderTree now = folder_tree(watched);
            EXPECT_EQ(now, before) << describe(now);
            continue;
        }
        EXPECT_TRUE(fs::exists(p.dir / row.kept / "fl3.exe")) << "the installed copy was let go";
        std::vector<std::string> flushed;
        qxkit::fileops::set_hook([&](const Call& call) {
            if (call.op == Op::sync_file_system)
                flushed.push_back(call.path);
            return Act{};
        });
        testing::internal::CaptureStdout();
        row.scenario.recover(p);
        (void)testing::internal::GetCapturedStdout();
        qxkit::fileops::set_hook({});
        EXPECT_FALSE(fs::exists(p.dir / row.kept)) << "the next try left the installed copy aside";
        EXPECT_FALSE(flushed.empty()) << "the next try cleared the installed copy without a flush";
        EXPECT_EQ(read_file(watched / (watched == p.games ? "fl3/saves/slot1" : "saves/slot1")), "slot one");
        EXPECT_EQ(read_file(watched / (watched == p.games ? "fl3/readme.txt" : "readme.txt")), "readme 2.0.0");
    }
}
