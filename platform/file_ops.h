// The one layer through which the install, swap, move and removal code changes files: renames,
// removals, folder creation, writes and flushes. Each call can be failed or made to stop the process by a
// test hook, so every step of a multi-step change can be crash-tested.
//
// Every function answers false on failure and puts the system's text for the error (for example
// "No such file or directory") in `error`; callers name the file and add their context.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qxkit::fileops {

enum class Op {
    rename,
    remove,
    create_folder,
    write,
    write_data,
    link,
    sync_file,
    sync_folder,
    sync_file_system,
    set_mode,
    symlink
};

struct Call {
    Op op = Op::write;
    std::string path;
    std::string other; // the target of a rename
    int index = 0;     // 1 for the first call counted since the hook was set
};

struct Act {
    enum Kind { go_on, fail, stop } kind = go_on;
    int error_number = 0; // for fail: the errno whose text is reported (EIO when 0)
};

using Hook = std::function<Act(const Call&)>;

// Exit code of a process that the hook stopped.
inline constexpr int stopped_exit_code = 97;

// Installs a hook (an empty function removes it) and restarts the call count. For tests only.
void set_hook(Hook hook);
// Calls counted since the hook was last set.
int calls_counted();
// A hook that stops the process at call `k` (1-based) and lets every other call through.
Hook stop_at(int k);
// A hook that fails call `k` with `error_number` and lets every other call through.
Hook fail_at(int k, int error_number);
// A hook that fails every call of `op` from the `k`th such call on (a disk that fills up).
Hook fail_op_from(Op op, int k, int error_number);

// For tests that stop the process but never the machine: flushes are still counted and shown to the
// hook, but none waits on the disk, since what a stopped process wrote stays in the system's memory
// all the same. A loop that stops a job at each of its calls would otherwise wait on the disk at
// every flush of every run.
void skip_flushes(bool skip);
// Whether flushes are skipped.
bool flushes_skipped();

// Asks the hook about one mutating call. Code that writes files by itself (unpacking, copying)
// calls this before each file it creates so that it is covered like the calls below.
[[nodiscard]] bool before(Op op, std::string_view path, std::string& error, std::string_view other = {});

// Renames `from` to `to`, replacing an existing file `to` but never an existing folder. A file
// (not a folder) moves across file systems by a copy that is flushed and then renamed into place.
[[nodiscard]] bool rename(const std::string& from, const std::string& to, std::string& error);

// Gives the file `from` a second name `to` (a hard link), so a file can be set aside while it stays
// in place. Fails when `to` exists or the file system has no such links.
[[nodiscard]] bool link(const std::string& from, const std::string& to, std::string& error);

// Makes a symbolic link at `path` whose target is the text `target`, byte for byte; nothing is looked
// up through it. Fails when something is at `path`.
[[nodiscard]] bool symlink(const std::string& target, const std::string& path, std::string& error);

// Flushes the bytes and the mode of an existing file to disk, so that a name given to it later never
// names an empty or torn file after a power cut. Flushed again under a name it was renamed to, it
// keeps that name whole where the file system writes a renamed file's entry only with the file
// (FAT32, exFAT). The hook sees it so that tests can check what was flushed before a switch-over.
[[nodiscard]] bool sync_file(const std::string& path, std::string& error);

// Flushes a folder's entries to disk, so files made or renamed in it survive a power cut. The hook
// sees it so that tests can check what was flushed before a switch-over.
[[nodiscard]] bool sync_folder(const std::string& path, std::string& error);

// Flushes everything written on the file system that holds `path` (files' bytes, new and renamed
// names, removals) in one call: a tree of thousands of files is put on disk at once rather than
// waited for file by file. The hook sees it, with `path`, like the flushes above.
[[nodiscard]] bool sync_file_system(const std::string& path, std::string& error);

// How sync_file_system flushes a file system, chosen by its type (on Linux the f_type of statfs)
// and whether it lies on a block device. Linux flushes each file system on its own (syncfs) and
// answers its write errors; that flush comes first everywhere and its answer counts. A file system
// served by a program through FUSE onto a drive ("fuseblk": NTFS through ntfs-3g, exFAT through
// exfat-fuse, as a desktop mounts them) is flushed by it with that drive. One served without a
// block device keeps its program's writes on other file systems, which only a flush of every file
// system reaches; that flush answers nothing, so it comes after, as best effort.
enum class WholeFlush { this_file_system, this_and_every_file_system };
WholeFlush whole_flush_for(unsigned long file_system_type, bool on_block_device);

// The flush sync_file_system makes of the file system of the open file `fd` as `how` says, through
// the calls handed in (the system's own; a test's stand-ins). Answers what `flush_one` answered:
// 0, or -1 with errno set.
int flush_file_system_as(WholeFlush how, int fd, int (*flush_one)(int), void (*flush_every)());

// What a look at a path found, links not followed. `unknown` is a state that could not be read (an
// I/O error, a FUSE program's answer): a step that skips a flush or allows a deletion because
// nothing is there takes only `nothing` for that, never a look that failed.
enum class Found { nothing, folder, other, unknown };
// Looks at `path`; on `unknown`, `error` holds the system's text. A missing path, or one through a
// part that is not a folder, is `nothing`.
[[nodiscard]] Found look(const std::string& path, std::string& error);
// For tests: a function that answers the errno a look at a path fails with (0: look as usual).
// An empty function removes it.
using LookHook = std::function<int(const std::string& path)>;
void set_look_hook(LookHook hook);
// What the look hook answers for `path`: the errno the look fails with, or 0.
int look_failure(const std::string& path);

// Where an entry lies among the system's mounts, links not followed. A folder whose place differs
// from its parent's (another device, or another mount of the same device: a folder bound there) is
// where another file system is mounted; what it holds is not the folder's own. On a system that does
// not tell mounts apart `mount` is 0 and only devices count.
struct Place {
    unsigned long long device = 0;
    unsigned long long mount = 0;
    bool operator==(const Place&) const = default;
};
// Whether `path` is where another file system is mounted: a folder whose device or mount differs
// from its parent folder's, or any other entry whose mount does (a file bound there). A look that
// fails (also one the look hook fails) is `unknown`, with the system's text in `error`; a missing
// path is `no`.
enum class Mounted { no, yes, unknown };
[[nodiscard]] Mounted mounted_at(const std::string& path, std::string& error);
// One look at `path`, as `look` answers it, with its place among the mounts in `place` when
// something is there: the one look a step needs to compare an entry with a folder it holds on to.
// The look hook counts as for `look`.
enum class Links { not_followed, followed };
[[nodiscard]] Found place_of(const std::string& path, Links links, Place& place, std::string& error);
// Whether an entry with `own` place and folder flag lies on another mount than its parent folder.
bool other_mount(const Place& own, bool folder, const Place& parent);
// What a deletion or a copy answers for an entry it left alone because of it.
inline constexpr const char* other_mount_text = "another file system is mounted there";

// Sets the permission bits of a file (links followed), replacing the ones it had.
[[nodiscard]] bool set_mode(const std::string& path, unsigned mode, std::string& error);

// Removes a file, a link (never what it points to) or an empty folder. Nothing there is success.
[[nodiscard]] bool remove(const std::string& path, std::string& error);

// Removes a folder with everything in it, never following links and never going into another
// mount: a folder where another file system is mounted (see `mounted_at`) stays with all it holds,
// and counts as an entry that could not go, with `other_mount_text`. It goes on past entries it
// cannot remove and reports the first failure. Nothing there is success.
[[nodiscard]] bool remove_tree(const std::string& path, std::string& error);

// Creates a folder and any missing parents. An existing folder is success.
[[nodiscard]] bool create_folder(const std::string& path, std::string& error);

// Writes `bytes` as the whole new content of `path`, checking every write and the close.
[[nodiscard]] bool write_file(const std::string& path, std::string_view bytes, std::string& error);

// Replaces the content of `path` through the file `part` beside it, so a reader sees the old
// content or the new one, never a part: `bytes` are written to `part` with `mode` and flushed, `part`
// is renamed over `path`, and the file is flushed again under its name and its folder flushed.
// Until then FAT32 and exFAT keep the entry of `part` on the disk, naming the same clusters as
// `path`: a removal of `part` by name (a clean-up of a stopped write) would free them, and a power
// cut could leave `path` empty or old. A failure before the rename leaves `path` untouched and
// removes `part`; a flush that fails after it leaves the new content in place and still fails the
// write, since its name is not surely on the disk.
[[nodiscard]] bool replace_file(const std::string& path, const std::string& part, std::string_view bytes,
                                std::string& error, unsigned mode = 0644);

// replace_file through a temporary name unique to the call, keeping the permission bits `path` had.
[[nodiscard]] bool write_file_atomic(const std::string& path, std::string_view bytes, std::string& error);

// A file being written piece by piece (unpacking, copying). Every write and the close are checked;
// a writer that is destroyed without a successful close removes what it wrote.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates or truncates `path`. `mode` is the permission bits on systems that have them.
    [[nodiscard]] bool open(const std::string& path, std::string& error, unsigned mode = 0644);
    [[nodiscard]] bool write(const void* data, std::size_t size, std::string& error);
    // Flushes to disk first when `sync` is set (records that must survive a power cut); the hook
    // sees that flush as a sync_file of the file.
    [[nodiscard]] bool close(std::string& error, bool sync = false);
    // Closes and removes the file.
    void discard();

private:
    int fd = -1;
    std::string path;
};

// The system's text for an errno value.
std::string error_text(int error_number);

} // namespace qxkit::fileops
