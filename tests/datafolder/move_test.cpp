#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "datafolder/move.h"
#include "datafolder/verified_copy.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/mounts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;
using fl3test::folder_tree;
using fl3test::FolderTree;
using fl3test::read_file;
using fl3test::write_file;

namespace {

Game game() { return Game{"Ferrolance 3", {"fl3.cfg"}, false, {}, "fl3: "}; }

// A usual folder whose pointer names a marked data folder "old" holding saves, a pilot in a
// subfolder, a configuration file with a path into the data folder, and a log that is not data.
struct Moving {
    fl3test::TempDir dir;
    std::string usual = dir.str() + "/usual";
    std::string old = dir.str() + "/old";
    std::string target = dir.str() + "/new";

    Moving()
    {
        write_file(fs::path(usual) / pointer_name, old + "\n");
        write_file(fs::path(old) / marker_name, marker_text(game()));
        write_file(fs::path(old) / "save1.sav", "first save");
        write_file(fs::path(old) / "pilots/ace/pilot.dat", std::string(3000, 'p'));
        write_file(fs::path(old) / "fl3.cfg", "movies=" + old + "/movies\r\nname=Ace\n\nnoequals\n");
        write_file(fs::path(old) / "fl3.log", "log");
        write_file(fs::path(old) / "pilots/fl3.log", "a log in a subfolder is data");
    }

    MoveResult run(const MoveProgress& progress = {}) { return move(old, target, usual, game(), progress); }
    std::string pointer() const { return read_file(fs::path(usual) / pointer_name); }
};

// The player's files of a folder: everything but the data folder's own small files.
FolderTree data_of(const std::string& folder)
{
    FolderTree tree = folder_tree(folder);
    for (const char* name : {marker_name, copying_name, "fl3.cfg", "fl3.log"})
        tree.erase(name);
    return tree;
}

} // namespace

TEST(DataMove, copies_every_data_file_re_points_the_configuration_and_switches_the_pointer)
{
    Moving m;
    const FolderTree before = folder_tree(m.old);
    std::vector<std::pair<double, std::string>> reports;
    MoveResult result = m.run([&](double fraction, const std::string& file) {
        reports.emplace_back(fraction, file);
        return true;
    });
    ASSERT_TRUE(result.moved) << result.message;
    EXPECT_EQ(result.files,
              (std::vector<std::string>{"fl3.cfg", "pilots/ace/pilot.dat", "pilots/fl3.log", "save1.sav"}));
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.front().first, 0.0);
    EXPECT_EQ(reports.back().second, "save1.sav");
    EXPECT_EQ(m.pointer(), m.target + "\n");
    EXPECT_EQ(folder_tree(m.old), before) << "the old folder is only read";
    EXPECT_EQ(data_of(m.target), data_of(m.old));
    EXPECT_EQ(read_file(fs::path(m.target) / "fl3.cfg"), "movies=" + m.target + "/movies\nname=Ace\n\nnoequals\n");
    EXPECT_FALSE(fs::exists(fs::path(m.target) / copying_name));
    EXPECT_FALSE(fs::exists(fs::path(m.target) / "fl3.log")) << "a log at the top is not data";
    EXPECT_EQ(read_file(fs::path(m.target) / marker_name), marker_text(game()));
}

TEST(DataMove, into_the_usual_folder_removes_the_pointer_and_writes_no_marker)
{
    Moving m;
    fs::remove(fs::path(m.usual) / pointer_name);
    write_file(fs::path(m.usual) / pointer_name, m.old + "\n");
    MoveResult result = move(m.old, m.usual, m.usual, game(), {});
    ASSERT_TRUE(result.moved) << result.message;
    EXPECT_FALSE(fs::exists(fs::path(m.usual) / pointer_name));
    EXPECT_FALSE(fs::exists(fs::path(m.usual) / marker_name));
    EXPECT_EQ(data_of(m.usual), data_of(m.old));
}

TEST(DataMove, refuses_targets_that_cannot_take_the_data)
{
    Moving m;
    write_file(m.dir / "afile", "x");
    write_file(m.dir / "full/other.txt", "x");
    write_file(fs::path(m.usual) / "old-save.sav", "x");
    write_file(m.dir / "unfinished" / copying_name, copying_note_text);
    write_file(m.dir / "unfinished/save1.sav", "half");
    const struct {
        std::string target;
        std::string problem;
    } rows[] = {
        {m.old, "Your data is already in that folder."},
        {m.old + "/pilots", "That folder is inside your data folder. Pick one outside it."},
        {m.dir.str(), "Your data folder is inside that folder. Pick another."},
        {m.dir.str() + "/afile", "That is a file, not a folder: " + m.dir.str() + "/afile"},
        {m.dir.str() + "/full", "That folder already holds files: " + m.dir.str() + "/full. Pick an empty one."},
        {m.usual, "The usual folder still holds an older copy of your data. Remove what is in it first: " + m.usual},
        {m.dir.str() + "/unfinished", ""},
        {m.dir.str() + "/sibling/deeper", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        MovePlan plan = check_move(m.old, row.target, m.usual, game());
        EXPECT_EQ(plan.problem, row.problem);
        if (row.problem.empty()) {
            EXPECT_EQ(plan.files, 4);
            EXPECT_EQ(plan.bytes, 10u + 3000u + 28u + read_file(fs::path(m.old) / "fl3.cfg").size());
            EXPECT_GT(plan.free, 0u);
        }
    }
    EXPECT_FALSE(fs::exists(m.dir / "sibling")) << "a check writes nothing";
}

// A target is compared with the data folder as the file system resolves both, links followed, as
// well as written: the data folder "disk/fl3data" is also reached through the link "fl3data", and
// "disk" through the link "disklink". A target inside the data folder or holding it is refused
// whichever way either is written, by the check and by the move, with nothing written; a folder
// beside it passes. A path that cannot be resolved (through "loop", a link that points at itself)
// is not taken for one outside.
TEST(DataMove, a_target_is_compared_with_the_data_folder_through_links)
{
    const std::string inside = "That folder is inside your data folder. Pick one outside it.";
    const std::string holding = "Your data folder is inside that folder. Pick another.";
    const std::string loop_text = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    const struct {
        const char* label;
        const char* data;    // the data folder, below the test folder
        const char* target;  // below the test folder
        std::string problem; // "%s" stands for the target, "%d" for the data folder
    } rows[] = {
        {"a target written through the real path of a linked data folder", "fl3data", "disk/fl3data/moved", inside},
        {"a target through the link to the data folder", "disk/fl3data", "fl3data/moved", inside},
        {"a target through a link to a folder that holds the data folder", "disk/fl3data",
         "disklink/fl3data/deeper/moved", inside},
        {"a linked data folder, and the parent of its real path", "fl3data", "disk", holding},
        {"a data folder, and a link to its parent", "disk/fl3data", "disklink", holding},
        {"a sibling reached through links", "fl3data", "disklink/sibling", ""},
        {"a target through a link that points at itself", "fl3data", "loop/moved", "That folder cannot be reached: %s"},
        {"a data folder that is a link pointing at itself", "loop", "elsewhere", "Cannot read %d: " + loop_text},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        fs::create_directories(m.dir / "disk");
        fs::rename(m.old, m.dir / "disk/fl3data");
        fs::create_directory_symlink("disk/fl3data", m.dir / "fl3data");
        fs::create_directory_symlink("disk", m.dir / "disklink");
        fs::create_symlink("loop", m.dir / "loop");
        m.old = (m.dir / row.data).string();
        m.target = (m.dir / row.target).string();
        write_file(fs::path(m.usual) / pointer_name, m.old + "\n");
        std::string problem = row.problem;
        if (const std::size_t at = problem.find("%s"); at != std::string::npos)
            problem.replace(at, 2, m.target);
        if (const std::size_t at = problem.find("%d"); at != std::string::npos)
            problem.replace(at, 2, m.old);
        EXPECT_EQ(check_move(m.old, m.target, m.usual, game()).problem, problem);
        if (problem.empty())
            continue;
        // Every target lies in "disk" or beside it; the link loop keeps a tree of the whole test folder
        // from being walked.
        const auto names = [&] {
            std::set<std::string> found;
            for (const fs::directory_entry& entry : fs::directory_iterator(m.dir.path()))
                found.insert(entry.path().filename().string());
            return found;
        };
        const std::set<std::string> names_before = names();
        const FolderTree disk_before = folder_tree(m.dir / "disk");
        const MoveResult result = m.run();
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.message, problem);
        EXPECT_EQ(folder_tree(m.dir / "disk"), disk_before) << "nothing was written";
        EXPECT_EQ(names(), names_before) << "nothing was written";
        EXPECT_EQ(m.pointer(), m.old + "\n");
    }
}

// The room needed is the data's size and a 16 MiB margin; a target must also take a new file in
// its nearest existing folder. A refused target is refused by the move itself too, with nothing
// written. The data holds a sparse file of 1.5 GB, so the sizes show in the sentence.
TEST(DataMove, a_target_needs_room_for_the_data_with_a_margin_and_must_take_a_file)
{
    constexpr std::int64_t margin = 16777216;
    enum class Free { beyond_need, given, unreadable };
    const struct {
        const char* label;
        Free free;
        std::int64_t bytes;  // beyond_need: added to the data and the margin; given: the free bytes
        bool locked;         // the target's parent takes no new file
        std::string problem; // "%s" stands for the target, "%p" for its parent
    } rows[] = {
        {"exactly the data and the margin", Free::beyond_need, 0, false, ""},
        {"one byte less", Free::beyond_need, -1, false,
         "Not enough room there: your data needs 1.5 GB, and that drive has 1.5 GB free."},
        {"a drive with 1.2 GB free", Free::given, 1200000000, false,
         "Not enough room there: your data needs 1.5 GB, and that drive has 1.2 GB free."},
        {"free space that cannot be read", Free::unreadable, 0, false, "That folder cannot be reached: %s"},
        {"a parent that takes no file", Free::beyond_need, 1, true, "That folder cannot be written to: %p"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        fs::resize_file(fs::path(m.old) / "pilots/ace/pilot.dat", 1500000000);
        fs::create_directories(m.dir / "parent");
        m.target = (m.dir / "parent/new").string();
        std::uint64_t data = 0;
        std::string ignored;
        (void)inventory(m.old, data, ignored);
        std::string problem = row.problem;
        if (const std::size_t at = problem.find("%s"); at != std::string::npos)
            problem.replace(at, 2, m.target);
        if (const std::size_t at = problem.find("%p"); at != std::string::npos)
            problem.replace(at, 2, (m.dir / "parent").string());
        // The free space is always given: the disk's own would make the rows depend on the machine.
        set_free_space_for_tests([&](const std::string& folder, std::uint64_t& free) {
            // Only the nearest existing folder is asked; any other answers nothing.
            if (row.free == Free::unreadable || folder != (m.dir / "parent").string())
                return false;
            free = row.free == Free::given
                       ? static_cast<std::uint64_t>(row.bytes)
                       : static_cast<std::uint64_t>(static_cast<std::int64_t>(data) + margin + row.bytes);
            return true;
        });
        if (row.locked)
            fs::permissions(m.dir / "parent", fs::perms(0555));
        // Folder permissions do not bind the superuser: the check runs as an ordinary user. A
        // target that passes is not moved: its copy would write the whole 1.5 GB.
        const std::string seen = fl3test::as_unprivileged(m.dir.path(), [&] {
            const MovePlan plan = check_move(m.old, m.target, m.usual, game());
            if (plan.problem.empty())
                return plan.problem;
            const MoveResult result = m.run();
            return result.message == plan.problem ? plan.problem : "the move said: " + result.message;
        });
        set_free_space_for_tests({});
        EXPECT_EQ(seen, problem);
        EXPECT_FALSE(fs::exists(m.target)) << "nothing was written";
        EXPECT_EQ(m.pointer(), m.old + "\n");
    }
}

TEST(DataMove, data_that_cannot_be_moved_is_named)
{
    const struct {
        const char* label;
        std::function<void(const fs::path&)> make;
        std::string problem; // after the data folder's path
    } rows[] = {
        {"a link to a folder", [](const fs::path& old) { fs::create_directory_symlink("/tmp", old / "pilots/tmp"); },
         "Cannot move pilots/tmp (not a plain file, a link to a folder, or unreadable). Nothing was changed."},
        {"a name that is not UTF-8", [](const fs::path& old) { write_file(old / "pilots/\xff\xfe.sav", "x"); },
         "Cannot move (a name outside this program's code page) in "},
        // Whether another file system is mounted there cannot be told: that is never taken for no.
        {"a folder whose mount cannot be looked at",
         [](const fs::path& old) {
             qxkit::fileops::set_look_hook([old](const std::string& path) { return path == old / "pilots" ? EIO : 0; });
         },
         "Cannot read pilots: " + qxkit::fileops::error_text(EIO) + ". Nothing was changed."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::FileOpsHookReset reset;
        Moving m;
        row.make(m.old);
        MovePlan plan = check_move(m.old, m.target, m.usual, game());
        EXPECT_NE(plan.problem.find(row.problem), std::string::npos) << plan.problem;
        MoveResult result = m.run();
        EXPECT_FALSE(result.moved);
        EXPECT_FALSE(fs::exists(m.target));
    }
}

// What another file system holds inside the data folder is not the data's: a folder of the
// player's bound there, a drive, a file bound in. The move would copy it and the old copy's removal
// would delete it where it really lies, so the check and the move refuse it as they refuse a link to
// a folder, naming it, before anything is written.
TEST(DataMove, a_mount_inside_the_data_folder_is_refused_and_named)
{
    enum class Made { folder_bound, tmpfs, file_bound };
    const struct {
        const char* label;
        Made made;
        const char* at; // inside the data folder
    } rows[] = {
        {"the player's screenshots bound in", Made::folder_bound, "screenshots"},
        {"the player's screenshots bound deeper", Made::folder_bound, "pilots/ace/shots"},
        {"a tmpfs", Made::tmpfs, "screenshots"},
        {"a file of the player's bound over a data file", Made::file_bound, "pilots/ace/pilot.dat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        const fs::path home = m.dir / "home";
        write_file(home / "Screenshots/shot1.png", "the player's shot");
        write_file(home / "Screenshots/2024/shot2.png", "another shot");
        write_file(home / "notes.txt", "the player's notes");
        const fs::path at = fs::path(m.old) / row.at;
        if (row.made != Made::file_bound)
            fs::create_directories(at);
        fl3test::Mount mount = row.made == Made::folder_bound ? fl3test::Mount::bind(home / "Screenshots", at)
                               : row.made == Made::file_bound ? fl3test::Mount::bind(home / "notes.txt", at)
                                                              : fl3test::Mount::tmpfs(at);
        FL3_SKIP_UNLESS_MOUNTED(mount);
        if (row.made == Made::tmpfs)
            write_file(at / "shot1.png", "a shot on another drive");
        const FolderTree home_before = folder_tree(home);
        const FolderTree old_before = folder_tree(m.old);
        const std::string problem =
            std::string("Cannot move ") + row.at + " (another file system is mounted there). Nothing was changed.";
        EXPECT_EQ(check_move(m.old, m.target, m.usual, game()).problem, problem);
        const MoveResult result = m.run();
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.message, problem);
        EXPECT_TRUE(result.files.empty());
        EXPECT_FALSE(fs::exists(m.target)) << "nothing was written";
        EXPECT_EQ(m.pointer(), m.old + "\n");
        EXPECT_EQ(folder_tree(home), home_before) << "the player's own files are untouched";
        EXPECT_EQ(folder_tree(m.old), old_before);
    }
}

TEST(DataMove, a_cancel_or_a_failed_copy_takes_back_what_the_move_made)
{
    const struct {
        const char* label;
        bool cancel;
        std::string message;
    } rows[] = {
        {"cancel before the first file", true, ""},
        {"the second file fails", false,
         "Copying pilots/ace/pilot.dat failed: No space left on device. Nothing was changed."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        fs::create_directories(m.dir / "new-parent");
        m.target = m.dir.str() + "/new-parent/made/target";
        const FolderTree old_before = folder_tree(m.old);
        qxkit::fileops::set_hook(row.cancel ? qxkit::fileops::Hook()
                                            : qxkit::fileops::fail_op_from(qxkit::fileops::Op::write, 4, ENOSPC));
        MoveResult result = m.run([&](double, const std::string&) { return !row.cancel; });
        qxkit::fileops::set_hook({});
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.canceled, row.cancel);
        EXPECT_EQ(result.message, row.message);
        EXPECT_TRUE(result.files.empty());
        EXPECT_EQ(result.bytes, 0u);
        EXPECT_EQ(fl3test::tree_of(m.dir / "new-parent"), std::set<std::string>{}) << "made folders are gone";
        EXPECT_EQ(folder_tree(m.old), old_before);
        EXPECT_EQ(m.pointer(), m.old + "\n");
    }
}

// A switch that fails, also one whose flush fails once the pointer is renamed in or removed (a
// power cut could still undo it), puts the pointer back as it was and leaves the data where it is.
TEST(DataMove, a_pointer_that_cannot_be_switched_is_put_back_byte_for_byte)
{
    enum class Failing { rename_over_pointer, flush_after_switch, new_name_of_pointer, flush_after_note };
    const struct {
        const char* label;
        bool into_usual;
        bool had_pointer;
        Failing failing;
    } rows[] = {
        {"the new pointer cannot be renamed in", false, true, Failing::rename_over_pointer},
        {"the new pointer's folder cannot be flushed", false, true, Failing::flush_after_switch},
        {"the new pointer's folder cannot be flushed, where there was none", false, false, Failing::flush_after_switch},
        {"back into the usual folder, the removal cannot be flushed", true, true, Failing::flush_after_switch},
        {"the new pointer cannot be flushed under its name", false, true, Failing::new_name_of_pointer},
        {"the copying note's removal cannot be flushed", false, true, Failing::flush_after_note},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        const std::string pointer = (fs::path(m.usual) / pointer_name).string();
        const std::string target = row.into_usual ? m.usual : m.target;
        const std::string old_pointer = m.old + "\r\n# kept as it was\n";
        if (row.had_pointer)
            write_file(pointer, old_pointer);
        else
            fs::remove(pointer);
        const FolderTree old_before = folder_tree(m.old);
        const std::set<std::string> usual_before = fl3test::tree_of(m.usual);
        bool switched = false;
        bool failed = false;
        fl3test::FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
            const bool at_pointer = (call.op == qxkit::fileops::Op::rename && call.other == pointer) ||
                                    (call.op == qxkit::fileops::Op::remove && call.path == pointer);
            bool step = false;
            switch (row.failing) {
            case Failing::rename_over_pointer:
                step = call.op == qxkit::fileops::Op::rename && call.other == pointer;
                break;
            case Failing::flush_after_switch:
                step = switched && call.op == qxkit::fileops::Op::sync_folder && call.path == m.usual;
                break;
            case Failing::new_name_of_pointer:
                step = call.op == qxkit::fileops::Op::sync_file && call.path == pointer;
                break;
            case Failing::flush_after_note:
                step = call.op == qxkit::fileops::Op::sync_folder && call.path == target && switched;
                break;
            }
            const bool fail = !failed && step;
            switched = switched || at_pointer;
            failed = failed || fail;
            return fail ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EIO} : qxkit::fileops::Act{};
        });
        MoveResult result = move(m.old, target, m.usual, game(), {});
        qxkit::fileops::set_hook({});
        EXPECT_TRUE(failed) << "the chosen step was never taken";
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.message, "Cannot switch over to " + target + " (the note in " + m.usual +
                                      " cannot be written). Nothing was changed.");
        EXPECT_EQ(fs::exists(pointer), row.had_pointer);
        if (row.had_pointer)
            EXPECT_EQ(read_file(pointer), old_pointer);
        EXPECT_FALSE(fs::exists(fs::path(m.usual) / pointer_temporary_name));
        EXPECT_EQ(folder_tree(m.old), old_before);
        if (row.into_usual)
            EXPECT_EQ(fl3test::tree_of(m.usual), usual_before) << "the copies are taken back";
        else
            EXPECT_FALSE(fs::exists(m.target));
    }
}

// When the pointer can be neither switched nor put back as it was, no copy may go: the player's
// data is then in both places, the copy keeps its copying note, and the sentence names the pointer
// file to check.
TEST(DataMove, a_pointer_that_can_be_neither_switched_nor_put_back_keeps_both_copies)
{
    enum class Failing {
        pointer_writes,      // every rename over the pointer and every removal of it
        removal_flush,       // the new pointer reads back wrong, and its removal cannot be flushed
        removal_look,        // the same, and the pointer cannot be looked at once removed
        note_flush_and_back, // the switch goes through, the copying note's removal cannot be
                             // flushed, and the old pointer cannot be renamed back in
    };
    const struct {
        const char* label;
        bool had_pointer;
        Failing failing;
        bool left_switched; // the pointer still names the copy
    } rows[] = {
        {"an old pointer that cannot be written back", true, Failing::pointer_writes, false},
        {"no old pointer, and one that cannot be removed", false, Failing::pointer_writes, false},
        {"no old pointer, and one whose removal cannot be flushed", false, Failing::removal_flush, false},
        {"no old pointer, and one that cannot be looked at once removed", false, Failing::removal_look, false},
        {"the copying note's removal cannot be flushed, and the old pointer cannot be written back", true,
         Failing::note_flush_and_back, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        const std::string pointer = (fs::path(m.usual) / pointer_name).string();
        if (!row.had_pointer)
            fs::remove(pointer);
        const FolderTree old_before = folder_tree(m.old);
        bool removed = false;
        bool switched = false;
        fl3test::FileOpsHookReset reset;
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            return row.failing == Failing::removal_look && removed && path == pointer ? EIO : 0;
        });
        qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
            const bool renamed_in = call.op == qxkit::fileops::Op::rename && call.other == pointer;
            const bool removing = call.op == qxkit::fileops::Op::remove && call.path == pointer;
            const qxkit::fileops::Act fail_with_eio{qxkit::fileops::Act::fail, EIO};
            switch (row.failing) {
            case Failing::pointer_writes:
                return renamed_in || removing ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES}
                                              : qxkit::fileops::Act{};
            case Failing::removal_flush:
            case Failing::removal_look:
                if (call.op == qxkit::fileops::Op::sync_folder && call.path == m.usual && !removed)
                    write_file(pointer, m.dir.str() + "/elsewhere\n");
                removed = removed || removing;
                return row.failing == Failing::removal_flush && removed && call.op == qxkit::fileops::Op::sync_folder &&
                               call.path == m.usual
                           ? fail_with_eio
                           : qxkit::fileops::Act{};
            case Failing::note_flush_and_back: {
                // The first rename over the pointer is the switch; the target's flushes before it
                // are the copy's own and go through.
                const bool fail =
                    switched && (renamed_in || (call.op == qxkit::fileops::Op::sync_folder && call.path == m.target));
                switched = switched || renamed_in;
                return fail ? fail_with_eio : qxkit::fileops::Act{};
            }
            }
            return qxkit::fileops::Act{};
        });
        MoveResult result = m.run();
        qxkit::fileops::set_hook({});
        EXPECT_FALSE(result.moved);
        EXPECT_FALSE(result.canceled);
        EXPECT_EQ(result.message, "Cannot switch over to " + m.target +
                                      ", or switch back. Both copies are kept; check " + pointer + ".");
        EXPECT_TRUE(result.files.empty());
        EXPECT_EQ(folder_tree(m.old), old_before);
        EXPECT_EQ(fs::exists(pointer), row.had_pointer);
        if (row.had_pointer)
            EXPECT_EQ(m.pointer(), (row.left_switched ? m.target : m.old) + "\n");
        EXPECT_EQ(data_of(m.target), data_of(m.old)) << "the copy stays whole";
        EXPECT_EQ(read_file(fs::path(m.target) / marker_name), marker_text(game()));
        EXPECT_EQ(read_file(fs::path(m.target) / copying_name), copying_note_text)
            << "the copy is still marked as one that may be cut short";
        EXPECT_FALSE(fs::exists(fs::path(m.usual) / pointer_temporary_name));
    }
}

TEST(DataMove, a_pointer_that_exists_but_cannot_be_read_stops_the_move_before_any_write)
{
    const struct {
        const char* label;
        bool folder_in_its_place; // exists, yet reads fail; else a look at it fails
    } rows[] = {
        {"a pointer that cannot be read", true},
        {"a pointer whose state cannot be read", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        const fs::path pointer = fs::path(m.usual) / pointer_name;
        if (row.folder_in_its_place) {
            fs::remove(pointer);
            fs::create_directories(pointer);
        }
        fl3test::FileOpsHookReset reset;
        qxkit::fileops::set_look_hook(
            [&](const std::string& path) { return !row.folder_in_its_place && fs::path(path) == pointer ? EIO : 0; });
        MoveResult result = m.run();
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.message, "Cannot read " + m.usual + "/" + pointer_name + ". Nothing was changed.");
        EXPECT_FALSE(fs::exists(m.target));
    }
}

TEST(DataMove, every_copied_folder_is_flushed_before_the_pointer_switches)
{
    Moving m;
    std::vector<std::string> flushed;
    bool switched = false;
    std::vector<std::string> flushed_before_switch;
    const std::string pointer = (fs::path(m.usual) / pointer_name).string();
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        if (call.op == qxkit::fileops::Op::sync_folder && !switched)
            flushed_before_switch.push_back(call.path);
        if (call.op == qxkit::fileops::Op::rename && call.other == pointer)
            switched = true;
        return qxkit::fileops::Act{};
    });
    MoveResult result = m.run();
    qxkit::fileops::set_hook({});
    ASSERT_TRUE(result.moved) << result.message;
    for (const std::string& folder : {m.target, m.target + "/pilots", m.target + "/pilots/ace", m.dir.str()}) {
        EXPECT_NE(std::find(flushed_before_switch.begin(), flushed_before_switch.end(), folder),
                  flushed_before_switch.end())
            << folder << " was not flushed before the switch";
    }
}

// Every step that decides where the data is afterwards is flushed, so that a power cut cannot undo
// it: the pointer's switch either way (a new pointer renamed over the old one, or the pointer
// removed when the data comes back into the usual folder), the removal of the copying note that
// marks a finished copy, and the removal of a new pointer that read back wrong when there was none
// before (the copy it names is emptied next).
TEST(DataMove, the_pointers_switch_is_flushed_either_way)
{
    enum class Step { switch_pointer, drop_note, put_back_no_pointer };
    const struct {
        const char* label;
        bool into_usual;
        bool had_pointer;
        bool reads_back_wrong; // the new pointer names another folder when it is read back
        std::vector<Step> steps;
    } rows[] = {
        {"to another folder", false, true, false, {Step::switch_pointer, Step::drop_note}},
        {"back into the usual folder", true, true, false, {Step::switch_pointer, Step::drop_note}},
        {"a new pointer that reads back wrong, where there was none",
         false,
         false,
         true,
         {Step::switch_pointer, Step::put_back_no_pointer}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moving m;
        const std::string pointer = (fs::path(m.usual) / pointer_name).string();
        const std::string target = row.into_usual ? m.usual : m.target;
        const std::string note = (fs::path(target) / copying_name).string();
        if (!row.had_pointer)
            fs::remove(pointer);
        std::vector<qxkit::fileops::Call> calls;
        bool switched = false;
        bool spoiled = false;
        fl3test::FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
            if (row.reads_back_wrong && switched && !spoiled && call.op == qxkit::fileops::Op::sync_folder) {
                write_file(pointer, m.dir.str() + "/elsewhere\n");
                spoiled = true;
            }
            switched = switched || (call.op == qxkit::fileops::Op::rename && call.other == pointer) ||
                       (call.op == qxkit::fileops::Op::remove && call.path == pointer);
            calls.push_back(call);
            return qxkit::fileops::Act{};
        });
        MoveResult result = move(m.old, target, m.usual, game(), {});
        qxkit::fileops::set_hook({});
        EXPECT_EQ(result.moved, !row.reads_back_wrong) << result.message;

        // Whether `folder` is flushed after the first call that `is_step` picks out.
        const auto flushed_after = [&](const std::function<bool(const qxkit::fileops::Call&)>& is_step,
                                       const std::string& folder) {
            auto at = std::find_if(calls.begin(), calls.end(), is_step);
            if (at == calls.end())
                return testing::AssertionFailure() << "the step was never taken";
            for (++at; at != calls.end(); ++at)
                if (at->op == qxkit::fileops::Op::sync_folder && at->path == folder)
                    return testing::AssertionSuccess();
            return testing::AssertionFailure() << folder << " was not flushed after the step";
        };
        for (const Step step : row.steps) {
            switch (step) {
            case Step::switch_pointer:
                EXPECT_TRUE(flushed_after(
                    [&](const qxkit::fileops::Call& call) {
                        return (call.op == qxkit::fileops::Op::rename && call.other == pointer) ||
                               (call.op == qxkit::fileops::Op::remove && call.path == pointer);
                    },
                    m.usual))
                    << "the switch";
                break;
            case Step::drop_note:
                EXPECT_TRUE(flushed_after(
                    [&](const qxkit::fileops::Call& call) {
                        return call.op == qxkit::fileops::Op::remove && call.path == note;
                    },
                    target))
                    << "the copying note's removal";
                EXPECT_FALSE(fs::exists(note));
                break;
            case Step::put_back_no_pointer:
                EXPECT_TRUE(flushed_after(
                    [&](const qxkit::fileops::Call& call) {
                        return call.op == qxkit::fileops::Op::remove && call.path == pointer;
                    },
                    m.usual))
                    << "the new pointer's removal";
                EXPECT_FALSE(fs::exists(pointer));
                EXPECT_FALSE(fs::exists(m.target)) << "the copy is undone";
                break;
            }
        }
    }
}

TEST(DataMove, a_copy_matches_only_when_every_byte_and_the_length_match)
{
    fl3test::TempDir dir;
    const std::string big(3 * 1048576, 'd');
    std::string last = big;
    last.back() = 'e';
    write_file(dir / "a", big);
    write_file(dir / "same", big);
    write_file(dir / "last", last);
    write_file(dir / "longer", big + "x");
    EXPECT_TRUE(same_bytes((dir / "a").string(), (dir / "same").string()));
    EXPECT_FALSE(same_bytes((dir / "a").string(), (dir / "last").string()));
    EXPECT_FALSE(same_bytes((dir / "a").string(), (dir / "longer").string()));
    EXPECT_FALSE(same_bytes((dir / "a").string(), (dir / "missing").string()));
}

TEST(DataMove, parent_folders_come_deepest_first_each_once)
{
    EXPECT_EQ(parent_folders({"a/b/c.txt", "a/d.txt", "e.txt", "a/b/f.txt"}), (std::vector<std::string>{"a/b", "a"}));
}
