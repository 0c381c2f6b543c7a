#include "selfupdate/replace_in_place.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <system_error>
#include <thread>

#include "common/log_line.h"
#include "games/staging.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "selfupdate/launcher_folder.h"
#include "selfupdate/update_swap.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

// The errors of a file that another program holds for a moment; any other error is final.
bool is_held(const std::string& error)
{
    return error == qxkit::fileops::error_text(EBUSY) || error == qxkit::fileops::error_text(ETXTBSY);
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

UpdateApplied not_unpacked(const std::string& staging, const std::string& error)
{
    (void)games::clear_staging_folder(staging);
    return UpdateApplied{false, "The update could not be unpacked (" + error + "): nothing was changed.", ""};
}

// Every regular file of the staging folder but its mark and a top-level "portable.txt" (the copy
// keeps its own), relative with '/'. A listing error, or a staged file whose state cannot be read,
// stops the update before any swap: skipped, that file would be left out of the new launcher, and
// go with the staging folder.
bool staged_files(const fs::path& staging, std::vector<fs::path>& files, std::string& error)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(staging, fs::directory_options::none, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(staging);
        std::string failure;
        const qxkit::fileops::Found found = qxkit::fileops::look(it->path().string(), failure);
        if (found == qxkit::fileops::Found::unknown) {
            error = relative.generic_string() + " cannot be read: " + failure;
            return false;
        }
        if (found != qxkit::fileops::Found::other)
            continue;
        // Links are followed, as the swap follows them; one that leads nowhere holds no file.
        std::error_code status_error;
        const fs::file_status status = it->status(status_error);
        if (status_error && status.type() != fs::file_type::not_found) {
            error = relative.generic_string() + " cannot be read: " + status_error.message();
            return false;
        }
        if (!fs::is_regular_file(status) || it->path().filename() == qxkit::staging_marker_file ||
            relative == "portable.txt")
            continue;
        files.push_back(relative);
    }
    if (ec)
        error = ec.message();
    return !ec;
}

// A zip made on Windows carries no mode bits: the new program gets the old one's, or 0755.
bool make_runnable(const fs::path& program, const fs::path& old_program, std::string& error)
{
    std::error_code ec;
    fs::perms mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                     fs::perms::others_exec;
    const fs::file_status old = fs::status(old_program, ec);
    if (!ec && fs::is_regular_file(old))
        mode = old.permissions() | fs::perms::owner_exec;
    return qxkit::fileops::set_mode(program.string(), static_cast<unsigned>(mode & fs::perms::mask), error);
}

// Puts the staged files' bytes and modes, and the names of the folders holding them, on disk before
// the journal names them: a file system that does not keep data before names (FAT32, exFAT) could
// otherwise leave a swapped-in file empty or torn after a power cut.
bool flush_staged(const fs::path& staging, const std::vector<fs::path>& files, std::string& error)
{
    std::set<fs::path> folders{staging};
    for (const fs::path& relative : files) {
        if (!qxkit::fileops::sync_file((staging / relative).string(), error)) {
            error = relative.generic_string() + " cannot be flushed to disk: " + error;
            return false;
        }
        for (fs::path part = relative.parent_path(); !part.empty(); part = part.parent_path())
            folders.insert(staging / part);
    }
    for (const fs::path& folder : folders)
        if (!qxkit::fileops::sync_folder(folder.string(), error)) {
            error = folder.lexically_relative(staging.parent_path()).generic_string() +
                    " cannot be flushed to disk: " + error;
            return false;
        }
    return true;
}

// A free name for the old copy of `target`: its name with ".update-old", or with a number after
// that when an earlier one is still held. A name is free only when surely nothing is there: one
// whose look failed may hold an earlier copy, which the swap would take for this file's. False when
// a look fails, with that name in `aside` and the system's text in `error`.
bool aside_name(const fs::path& target, fs::path& aside, std::string& error)
{
    for (int n = 0;; ++n) {
        aside = target.string() + ".update-old" + (n == 0 ? std::string() : std::to_string(n));
        qxkit::fileops::Found found = qxkit::fileops::look(aside.string(), error);
        if (found == qxkit::fileops::Found::folder || found == qxkit::fileops::Found::other) {
            // An earlier copy under the name goes when it can; one still held moves this one on.
            std::string ignored;
            (void)qxkit::fileops::remove(aside.string(), ignored);
            found = qxkit::fileops::look(aside.string(), error);
        }
        if (found == qxkit::fileops::Found::nothing)
            return true;
        if (found == qxkit::fileops::Found::unknown)
            return false;
    }
}

UpdateApplied rolled_back(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries,
                          const std::string& failure)
{
    const std::vector<std::string> failed = swap_back(folder, staging, entries);
    if (!failed.empty()) {
        // The journal, the staging folder and the old copies stay for the next start to finish.
        log_linef("update: not undone: %s; %zu files could not be put back", failure.c_str(), failed.size());
        return UpdateApplied{false,
                             "The update could not be put in place (" + failure + "), and " + joined(failed) +
                                 " could not be put back: the next start tries again.",
                             ""};
    }
    drop_swaps(folder, staging);
    log_linef("update: undone: %s", failure.c_str());
    return UpdateApplied{false, "The update could not be put in place (" + failure + "): this copy is as it was.", ""};
}

} // namespace

bool move_with_retries(const std::string& from, const std::string& to, std::string& error)
{
    static constexpr int waits_ms[] = {100, 250, 500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (std::size_t n = 0;; ++n) {
        error.clear();
        if (qxkit::fileops::rename(from, to, error))
            return true;
        if (!is_held(error) || n == std::size(waits_ms))
            return false;
        log_linef("update: %s is held (%s): try %zu failed, waiting %d ms", fs::path(from).filename().c_str(),
                  error.c_str(), n + 1, waits_ms[n]);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(waits_ms[n]));
    }
}

bool program_last(const fs::path& a, const fs::path& b)
{
    const bool a_program = a == launcher_program_name;
    const bool b_program = b == launcher_program_name;
    if (a_program != b_program)
        return b_program;
    return a < b;
}

UpdateApplied replace_in_place(const std::string& zip, const std::string& folder)
{
    log_linef("update: a portable copy at %s, replaced from %s", folder.c_str(), fs::path(zip).filename().c_str());
    const fs::path root(folder);
    // The staging folder of an earlier update that could be neither finished nor undone holds what
    // its journal needs; a new unpacking would clear it.
    (void)finish_interrupted_update(folder);
    if (!no_swap_journal(folder))
        return UpdateApplied{false,
                             "The last update is still being put in place: start the Ironmark launcher again, then "
                             "update.",
                             ""};
    const std::string staging = (root / update_staging_name).string();
    std::string error;
    if (!games::unpack_zip_into(zip, staging, error))
        return not_unpacked(staging, error);
    const fs::path program = fs::path(staging) / launcher_program_name;
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
        (void)games::clear_staging_folder(staging);
        return UpdateApplied{
            false, std::string("The downloaded zip holds no ") + launcher_program_name + ": nothing was changed.", ""};
    }
    std::vector<fs::path> files;
    if (!staged_files(staging, files, error))
        return not_unpacked(staging, error);
    if (!make_runnable(program, root / launcher_program_name, error))
        return not_unpacked(staging,
                            std::string("the new ") + launcher_program_name + " cannot be made runnable: " + error);
    std::sort(files.begin(), files.end(), program_last);
    if (!flush_staged(staging, files, error))
        return not_unpacked(staging, error);

    // A file whose state cannot be read may be there: replaced without its old copy kept aside, it
    // could not be put back. Nor is a name for that copy taken on a look that failed.
    auto unreadable = [&](const fs::path& path) {
        (void)games::clear_staging_folder(staging);
        return UpdateApplied{false,
                             "The update could not be put in place (" + path.lexically_relative(root).generic_string() +
                                 " cannot be read: " + error + "): this copy is as it was.",
                             ""};
    };
    std::vector<SwapEntry> entries;
    for (const fs::path& relative : files) {
        const fs::path target = root / relative;
        SwapEntry entry{relative.generic_string(), ""};
        const qxkit::fileops::Found found = qxkit::fileops::look(target.string(), error);
        if (found == qxkit::fileops::Found::unknown)
            return unreadable(target);
        if (found != qxkit::fileops::Found::nothing) {
            fs::path aside;
            if (!aside_name(target, aside, error))
                return unreadable(aside);
            entry.aside = aside.lexically_relative(root).generic_string();
        }
        entries.push_back(entry);
    }
    if (!write_swap_journal(folder, entries, error)) {
        (void)games::clear_staging_folder(staging);
        return UpdateApplied{false,
                             "The update could not be put in place (its list of files cannot be written: " + error +
                                 "): this copy is as it was.",
                             ""};
    }
    std::string failure;
    if (!swap_forward(folder, staging, entries, failure))
        return rolled_back(folder, staging, entries, failure);
    const std::size_t left = finish_swaps(folder, staging, entries);
    log_linef("update: %zu files put in place, %zu old ones left for the next start", entries.size(), left);
    return UpdateApplied{true, "Updated in place: the Ironmark launcher starts again now.",
                         (root / launcher_program_name).string()};
}

bool finish_interrupted_update(const std::string& folder)
{
    remove_stray_parts(folder);
    std::vector<SwapEntry> entries;
    std::string error;
    switch (read_swap_journal(folder, entries, error)) {
    case JournalRead::none:
        return false;
    case JournalRead::unreadable:
        log_linef("update: the journal of an earlier update cannot be read (%s): it and what it names stay",
                  error.c_str());
        return true;
    case JournalRead::read:
        break;
    }
    const std::string staging = (fs::path(folder) / update_staging_name).string();
    std::string failure;
    if (swap_forward(folder, staging, entries, failure)) {
        const std::size_t left = finish_swaps(folder, staging, entries);
        log_linef("update: an interrupted update finished: %zu files in place, %zu old ones left", entries.size(),
                  left);
        return true;
    }
    const std::vector<std::string> failed = swap_back(folder, staging, entries);
    if (failed.empty()) {
        drop_swaps(folder, staging);
        log_linef("update: an interrupted update undone: %s", failure.c_str());
    } else {
        log_linef("update: an interrupted update could be neither finished (%s) nor undone", failure.c_str());
    }
    return true;
}

} // namespace sdlfe::own
