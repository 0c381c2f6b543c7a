/*
 * Copies a folder tree into a new folder, moves a folder by renaming it, and removes empty folders
 * upward. copy_folder first gathers the files, either through walk (links followed, with a stack
 * of open real folders against cycles) or through list_tree for exact copies. Target, nesting and
 * free space are checked before anything is written. Files are then copied one by one through
 * copy_file with one shared 1 MiB buffer, and any failure or cancel after the target folder exists
 * removes that whole folder.
 */
#include "kit/folder_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/sha256.h"
#include "kit/folder_paths.h"
#include "platform/file_ops.h"

namespace qxkit {

namespace fs = std::filesystem;

namespace {

// Recursion levels below the start folder that walk enters; deeper folders are skipped without any
// report.
constexpr int deepest_folder = 16;
constexpr std::size_t most_files = 200000;
// 64 MiB that must stay free beyond the bytes to copy.
constexpr std::uint64_t safety_margin = 67108864;
constexpr std::size_t buffer_size = 1048576;
// 8 MiB of a file between progress calls from copy_file; with full 1 MiB reads that is every
// eighth read.
constexpr std::uint64_t progress_step = 8388608;

// Shared state of one walk. `walking` holds the real paths of the folders on the current recursion
// path, and `too_many`, once set, stops every level.
struct Walk {
    const std::vector<LeaveOut>& rules;
    std::vector<TreeEntry> files;
    std::uint64_t total = 0;
    bool too_many = false;
    std::vector<fs::path> walking;
};

void walk(Walk& state, const fs::path& folder, const std::string& prefix, int depth)
{
    if (depth > deepest_folder)
        return;
    std::error_code ec;
    // Comparing canonical paths catches a link that leads back to a folder already being walked,
    // which would otherwise loop until the depth limit.
    fs::path real = fs::canonical(folder, ec);
    if (ec)
        return;
    for (const fs::path& open : state.walking)
        if (open == real)
            return;
    state.walking.push_back(real);
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Checked before each entry, so once a nested walk sets the flag, each outer level breaks
        // too.
        if (state.too_many || state.files.size() > most_files) {
            state.too_many = true;
            break;
        }
        const std::string name = path_text_or(it->path().filename(), "");
        const std::string full = path_text_or(it->path(), "");
        // Names without UTF-8 text are passed over.
        if (name.empty() || full.empty())
            continue;
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        std::error_code kind_ec;
        // status follows links, so a link to a folder is walked as that folder and a link to a
        // file is copied as a file.
        fs::file_status status = it->status(kind_ec);
        if (kind_ec)
            continue;
        if (fs::is_directory(status)) {
            walk(state, it->path(), relative, depth + 1);
            continue;
        }
        // Only regular files count, and a relative name without a clean form is passed over.
        if (!fs::is_regular_file(status) || clean_relative_path(relative).empty())
            continue;
        // The lambda hashes the file only when a rule of this name carries a digest.
        if (leave_out_matches(state.rules, name, [&] { return sdlfe::sha256_file(full); }))
            continue;
        std::error_code size_ec;
        std::uintmax_t size = fs::file_size(it->path(), size_ec);
        if (size_ec)
            continue;
        state.files.push_back({TreeEntry::Kind::file, full, relative, size, {}});
        state.total += size;
    }
    // Popped only here, matching the push above, so a folder met again through a sibling path is
    // not mistaken for a cycle.
    state.walking.pop_back();
}

// An answer of "not there" rather than a failure to look.
bool is_absence(const std::error_code& ec)
{
    // Only generic or system codes are read as errno values; a missing entry, a non-folder part,
    // an overlong name or an invalid argument count as absence.
    int code = ec.value();
    return ec.category() == std::generic_category() || ec.category() == std::system_category()
               ? code == ENOENT || code == ENOTDIR || code == ENAMETOOLONG || code == EINVAL
               : false;
}

// Closes the descriptor on every return from copy_file.
struct Source {
    int fd = -1;
    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies one file, counting its bytes in `copied`. False with `result.error` set.
bool copy_file(const TreeEntry& file, const std::string& target, std::vector<char>& buffer,
               const CopyProgress& progress, CopyResult& result, std::uint64_t total, std::uint64_t& copied)
{
    Source source;
    source.fd = ::open(file.source.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.fd < 0) {
        result.error = "cannot read " + file.source;
        return false;
    }
    struct stat info {};
    // Keeps only the execute bits of the source; if fstat fails, none are kept.
    unsigned mode = fstat(source.fd, &info) == 0 ? (info.st_mode & 0111) : 0;
    fileops::Writer out;
    std::string cause;
    if (!out.open(target, cause, 0666 | mode)) {
        result.error = "cannot write " + target;
        return false;
    }
    bool ok = true;
    for (;;) {
        // A read cut by a signal is retried; 0 ends the file and a negative result fails it.
        ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!out.write(buffer.data(), static_cast<std::size_t>(got), cause)) {
            ok = false;
            break;
        }
        copied += static_cast<std::uint64_t>(got);
        // True when this read crossed a multiple of progress_step. With 1 MiB reads, copied =
        // 8388608 gives remainder 0 < 1048576 and a call, while 9437184 gives 1048576 and none.
        // The done figure adds the bytes of files already finished.
        if (progress && copied % progress_step < static_cast<std::uint64_t>(got) &&
            !progress(result.bytes + copied, total, file.name)) {
            result.cancelled = true;
            result.error = "cancelled";
            return false;
        }
    }
    // A read or write fault and a failed close all end in the same message.
    if (ok && out.close(cause))
        return true;
    result.error = "cannot copy " + file.name + " (is the disk full?)";
    return false;
}

// The entries a copy as they are makes: the listing without the files the rules leave out.
bool list_as_they_are(const std::string& from, const std::vector<LeaveOut>& rules, std::vector<TreeEntry>& entries,
                      std::uint64_t& total, std::string& error)
{
    if (!list_tree(from, most_files, entries, error))
        return false;
    // Folders and links stay; only files are matched, by the last part of their relative name.
    std::erase_if(entries, [&](const TreeEntry& entry) {
        if (entry.kind != TreeEntry::Kind::file)
            return false;
        const std::string name = fs::path(entry.name).filename().string();
        return leave_out_matches(rules, name, [&] { return sdlfe::sha256_file(entry.source); });
    });
    // Folders and links carry size 0, so the total is the bytes of the kept files.
    for (const TreeEntry& entry : entries)
        total += entry.size;
    return true;
}

} // namespace

CopyResult copy_folder(const std::string& from, const std::string& to, const CopyProgress& progress,
                       const std::vector<LeaveOut>& rules, Entries entries)
{
    CopyResult result;
    auto fail = [&](const std::string& text) {
        result.error = text;
        return result;
    };
    const bool as_they_are = entries == Entries::as_they_are;
    std::error_code ec;
    // Taken as it is, a link is no folder to copy, whatever it leads to.
    const fs::file_status source = as_they_are ? fs::symlink_status(from, ec) : fs::status(from, ec);
    // A set ec means `from` could not be looked at; both cases give the same message.
    if (!fs::is_directory(source) || ec)
        return fail(from + " is not a folder");
    std::error_code target_ec;
    fs::file_status target = fs::status(to, target_ec);
    // A link whose target is missing is something at `to` too, and the clean-up of a failed copy
    // would remove it.
    std::error_code link_ec;
    if (fs::exists(target) || fs::is_symlink(fs::symlink_status(to, link_ec)))
        return fail(to + " already exists");
    // Checked in both directions on real paths, so a target inside the source and a source inside
    // the target are both refused before any listing.
    if (is_inside(from, to) || is_inside(to, from))
        return fail("cannot copy a folder into itself");
    Walk state{rules, {}, 0, false, {}};
    if (as_they_are) {
        std::string error;
        if (!list_as_they_are(from, rules, state.files, state.total, error))
            return fail(error);
    } else {
        walk(state, from, "", 0);
        if (state.too_many)
            return fail(from + " has too many files");
    }
    // A target that could not be looked at for a reason other than absence is refused; absence is
    // what a copy needs.
    if (target_ec && !is_absence(target_ec))
        return fail("cannot read " + from + ": " + target_ec.message());

    const fs::path parent = fs::path(to).parent_path();
    std::string ignored;
    // The parent is made first so that fs::space below has an existing folder to ask; a failure
    // here surfaces at the create_folder of `to`.
    if (!parent.empty())
        (void)fileops::create_folder(parent.string(), ignored);
    std::error_code space_ec;
    fs::space_info space = fs::space(parent.empty() ? fs::path(".") : parent, space_ec);
    // A failed space query skips this check. Example: 1073741824 bytes to copy need 1140850688
    // bytes available.
    if (!space_ec && space.available < state.total + safety_margin) {
        result.no_space = true;
        result.needed = state.total + safety_margin;
        result.free = space.available;
        return fail("not enough free space");
    }

    // From here on, every failure removes all of `to`, which did not exist before this call.
    auto remove_target = [&] { (void)fileops::remove_tree(to, ignored); };
    std::string cause;
    if (!fileops::create_folder(to, cause)) {
        remove_target();
        return fail("cannot make " + to);
    }
    std::vector<char> buffer(buffer_size);
    // Listed entries come with a folder before its contents, so in as_they_are mode each folder
    // exists before its files and links are made.
    for (const TreeEntry& file : state.files) {
        const fs::path target_file = fs::path(to) / file.name;
        if (file.kind == TreeEntry::Kind::folder) {
            if (!fileops::create_folder(target_file.string(), cause)) {
                remove_target();
                return fail("cannot make " + target_file.string());
            }
            continue;
        }
        if (file.kind == TreeEntry::Kind::link) {
            if (!fileops::symlink(file.target, target_file.string(), cause)) {
                remove_target();
                return fail("cannot write " + target_file.string());
            }
            continue;
        }
        // Asked before each file with the bytes of the finished files; false removes the target.
        if (progress && !progress(result.bytes, state.total, file.name)) {
            remove_target();
            result.cancelled = true;
            return fail("cancelled");
        }
        (void)fileops::create_folder(target_file.parent_path().string(), ignored);
        std::uint64_t copied = 0;
        if (!copy_file(file, target_file.string(), buffer, progress, result, state.total, copied)) {
            remove_target();
            // copy_file has already set the error and, on a cancel, the cancelled flag.
            return result;
        }
        // Only finished files add to bytes and files.
        result.bytes += copied;
        ++result.files;
    }
    // The last call has an empty name, and its answer is ignored.
    if (progress)
        (void)progress(result.bytes, state.total, "");
    result.ok = true;
    return result;
}

FolderMove move_folder(const std::string& from, const std::string& to, const std::vector<std::string>& ignore)
{
    FolderMove result;
    // Every early return before the target checks leaves status at nothing_moved.
    if (from.empty() || to.empty())
        return result;
    std::error_code ec;
    if (!fs::is_directory(fs::status(from, ec)) || ec)
        return result;
    bool has_content = false;
    // Any entry not ignored counts as content, and so does a name without UTF-8 text; an empty or
    // unlistable source moves nothing.
    for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = path_text_or(it->path().filename(), "");
        bool ignored = name == ".DS_Store";
        for (const std::string& skip : ignore)
            ignored = ignored || name == skip;
        if (name.empty() || !ignored) {
            has_content = true;
            break;
        }
    }
    if (!has_content)
        return result;

    std::error_code target_ec;
    fs::file_status target = fs::status(to, target_ec);
    // Anything at `to`, or a status failure other than absence, is accepted only as an empty
    // folder, which is removed so the rename can take its place.
    if (fs::exists(target) || (target_ec && !is_absence(target_ec))) {
        std::error_code empty_ec;
        bool empty = fs::is_directory(target) && fs::is_empty(to, empty_ec) && !empty_ec;
        if (!empty)
            return result;
        std::string cause;
        if (!fileops::remove(to, cause)) {
            result.status = FolderMove::failed;
            result.message = "cannot replace the empty " + to + ": " + cause;
            return result;
        }
    }
    std::string ignored;
    const fs::path parent = fs::path(to).parent_path();
    if (!parent.empty())
        (void)fileops::create_folder(parent.string(), ignored);
    std::string cause;
    // A failed rename is reported, with no copy tried.
    if (!fileops::rename(from, to, cause)) {
        (void)fileops::create_folder(to, ignored);
        result.status = FolderMove::failed;
        result.message = "cannot move " + from + " to " + to;
        return result;
    }
    result.status = FolderMove::moved;
    return result;
}

void remove_empty_folders(const std::string& path, int count)
{
    fs::path at = path;
    // Climbs one parent per step and stops at the first path that is not an empty folder or cannot
    // be removed; a count of 0 removes nothing.
    for (int i = 0; i < count && !at.empty(); ++i) {
        std::error_code ec;
        if (!fs::is_directory(fs::status(at, ec)) || ec)
            return;
        if (!fs::is_empty(at, ec) || ec)
            return;
        std::string cause;
        if (!fileops::remove(at.string(), cause))
            return;
        at = at.parent_path();
    }
}

} // namespace qxkit
