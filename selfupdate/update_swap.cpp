#include "selfupdate/update_swap.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "common/log_line.h"
#include "datafolder/verified_copy.h"
#include "games/staging.h"
#include "platform/file_ops.h"
#include "platform/read_file.h"
#include "selfupdate/launcher_folder.h"
#include "selfupdate/replace_in_place.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

std::string journal_path(const std::string& folder) { return (fs::path(folder) / update_journal_name).string(); }

std::string inside(const std::string& folder, const std::string& relative)
{
    return (fs::path(folder) / fs::path(relative)).string();
}

using qxkit::fileops::Found;

// Where a copy is written before it takes its name; a stop can leave it, so it has a fixed name.
std::string copy_part_of(const std::string& path) { return path + ".part"; }

// Surely nothing at the path. A state that cannot be read is no answer: a swap, a flush or a
// removal decided on it could lose a file, so the callers that must know look with `look`.
bool surely_nothing(const std::string& path)
{
    std::string ignored;
    return qxkit::fileops::look(path, ignored) == Found::nothing;
}

// Whether something is at `path`, in `there`; false, with the reason, when its state cannot be read.
bool look_there(const std::string& path, bool& there, std::string& error)
{
    const Found found = qxkit::fileops::look(path, error);
    there = found != Found::nothing;
    return found != Found::unknown;
}

// Flushes the folder at `path` unless surely nothing is there (a folder made for a new file that a
// roll-back removed again, a staging folder already cleared); a look that fails fails the flush.
bool sync_folder_there(const std::string& path, std::string& error)
{
    const Found found = qxkit::fileops::look(path, error);
    return found == Found::nothing || (found != Found::unknown && qxkit::fileops::sync_folder(path, error));
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

void make_parent(const std::string& path)
{
    std::string ignored;
    (void)qxkit::fileops::create_folder(fs::path(path).parent_path().string(), ignored);
}

// Gives the file `from` the further name `to` while it keeps its own, so its place is never empty
// (a stop there would leave a launcher folder without its program): a second name where the file
// system has them, else a flushed copy, which takes the name `to` only once it is whole. A roll-back
// renames the copy back into place, so it gets the file's own mode, not one the process's
// file-creation mask narrowed, and that mode is flushed with it. The copy is flushed again under its
// name `to`, with its folder, before the caller replaces `from`: FAT32 writes a renamed file's entry
// (its start and size) only with the file, and without it `to` would name an empty file. When
// either flush fails `to` goes again and `from` is left as it was.
bool keep_aside(const std::string& from, const std::string& to, std::string& error)
{
    if (qxkit::fileops::link(from, to, error))
        return true;
    error.clear();
    std::error_code ec;
    const fs::perms mode = fs::status(from, ec).permissions() & fs::perms::mask;
    if (ec) {
        error = ec.message();
        return false;
    }
    const std::string part = copy_part_of(to);
    std::string ignored;
    if (!qxkit::data_folder::copy_file_flushed(from, part, error) ||
        !qxkit::fileops::set_mode(part, static_cast<unsigned>(mode), error) ||
        !qxkit::fileops::sync_file(part, error) || !move_with_retries(part, to, error)) {
        (void)qxkit::fileops::remove(part, ignored);
        return false;
    }
    if (!qxkit::fileops::sync_file(to, error) ||
        !qxkit::fileops::sync_folder(fs::path(to).parent_path().string(), error)) {
        (void)qxkit::fileops::remove(to, ignored);
        return false;
    }
    return true;
}

// Makes the folders the files to swap go into, and puts each on the disk in its parent before the
// first swap, one flush per parent: on FAT32 a new folder's name reaches the disk only when its
// parent is written, and a file moved into it, flushed there, with its staged name's removal flushed
// too, would be under no name at all after a power cut. A stopped run may have made the folders of
// files new in this release without that flush, so those are flushed though they are there already.
bool make_new_folders(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries,
                      std::string& failure)
{
    std::map<fs::path, std::string> parents; // each parent, with a folder inside it the update makes
    for (const SwapEntry& entry : entries) {
        const fs::path relative_folder = fs::path(entry.relative).parent_path();
        if (relative_folder.empty())
            continue; // in the launcher folder itself
        const std::string target = inside(folder, entry.relative);
        std::string error;
        const Found found = qxkit::fileops::look(fs::path(target).parent_path().string(), error);
        if (found == Found::unknown) {
            failure = relative_folder.generic_string() + " cannot be read: " + error;
            return false;
        }
        const bool missing = found == Found::nothing;
        if (missing && !surely_nothing(inside(staging, entry.relative)))
            make_parent(target);
        if (!missing && !entry.aside.empty())
            continue; // a file that replaces one, in a folder the launcher had
        for (fs::path part = relative_folder; !part.empty(); part = part.parent_path())
            parents.emplace((fs::path(folder) / part).parent_path(), part.generic_string());
    }
    for (const auto& [parent, made] : parents) {
        std::string error;
        if (!sync_folder_there(parent.string(), error)) {
            failure = made + " cannot be flushed to disk: " + error;
            return false;
        }
    }
    return true;
}

// Flushes a file moved in from the staging folder under its name, then the staging folder it left.
// On FAT32 the name leads to the file's clusters only once the file is written: a power cut before
// that would leave a name on free clusters that the next start takes for a file in place. And until
// the staging folder is written the staged name names the same clusters, which the next start would
// rename over the file in place, or remove with the staging folder, and so free.
bool flush_moved_in(const std::string& target, const std::string& source, std::string& error)
{
    return qxkit::fileops::sync_file(target, error) &&
           sync_folder_there(fs::path(source).parent_path().string(), error);
}

// The folders made for a file new in this release go with it, deepest first, while empty.
void remove_empty_parents(const std::string& folder, const std::string& relative)
{
    for (fs::path part = fs::path(relative).parent_path(); !part.empty(); part = part.parent_path()) {
        const fs::path path = fs::path(folder) / part;
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(path, ec)) || ec || !fs::is_empty(path, ec) || ec)
            return;
        std::string ignored;
        if (!qxkit::fileops::remove(path.string(), ignored))
            return;
    }
}

// Puts on disk the names of every file put in place or back, and of every new file moved back
// into the staging folder: each such file under its name (FAT32 writes a renamed file's entry only
// with the file, never with its folder), then the launcher folder and each folder above a file of
// the journal, since a folder made for a new file has its name in its parent (one made and removed
// again by a roll-back is gone, its removal recorded by its parent), and the staging folders those
// files left: on FAT32 an entry a file left names its clusters until its folder is written, and a
// staged name on the disk would be put in place again, or removed with the staging folder, over the
// file that holds them. Each swap flushes these as it goes; this also covers the swaps of a run
// that a stop cut short. Only after this may the old copies and the journal, which could restore a
// file whose name a power cut undid, be removed.
bool flush_swapped(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries,
                   std::string& error)
{
    for (const SwapEntry& entry : entries)
        for (const std::string& file : {inside(folder, entry.relative), inside(staging, entry.relative)}) {
            const Found found = qxkit::fileops::look(file, error);
            if (found == Found::unknown || (found != Found::nothing && !qxkit::fileops::sync_file(file, error))) {
                error = entry.relative + ": " + error;
                return false;
            }
        }
    // The launcher folder, which holds the journal, as its files' parent_path() names it (with or
    // without a trailing separator), then the folders that may be gone.
    if (!qxkit::fileops::sync_folder(fs::path(inside(folder, launcher_program_name)).parent_path().string(), error))
        return false;
    std::set<fs::path> folders{fs::path(staging)};
    for (const SwapEntry& entry : entries)
        for (fs::path part = fs::path(entry.relative).parent_path(); !part.empty(); part = part.parent_path()) {
            folders.insert(fs::path(folder) / part);
            folders.insert(fs::path(staging) / part);
        }
    for (const fs::path& path : folders)
        if (!sync_folder_there(path.string(), error))
            return false;
    return true;
}

} // namespace

bool write_swap_journal(const std::string& folder, const std::vector<SwapEntry>& entries, std::string& error)
{
    std::string text;
    for (const SwapEntry& entry : entries)
        text += entry.relative + "\n" + entry.aside + "\n";
    // The first swap counts on the journal to finish or undo it, so the journal's name must be on
    // disk before it (the write flushes its folder). A flush that fails after the rename leaves a
    // journal that must go.
    if (write_via_part(journal_path(folder), text, error))
        return true;
    std::string ignored;
    (void)qxkit::fileops::remove(journal_path(folder), ignored);
    return false;
}

void remove_stray_parts(const std::string& folder)
{
    std::string ignored;
    for (const char* name : {update_journal_name, leftover_list_name})
        (void)qxkit::fileops::remove((fs::path(folder) / name).string() + ".part", ignored);
    // Copies of old files that a stop cut short (the staging folder's go with it).
    std::vector<SwapEntry> entries;
    std::string unread;
    if (read_swap_journal(folder, entries, unread) == JournalRead::read)
        for (const SwapEntry& entry : entries)
            if (!entry.aside.empty())
                (void)qxkit::fileops::remove(copy_part_of(inside(folder, entry.aside)), ignored);
}

bool no_swap_journal(const std::string& folder) { return surely_nothing(journal_path(folder)); }

JournalRead read_swap_journal(const std::string& folder, std::vector<SwapEntry>& entries, std::string& error)
{
    const std::string path = journal_path(folder);
    const Found found = qxkit::fileops::look(path, error);
    if (found == Found::nothing)
        return JournalRead::none;
    if (found == Found::unknown)
        return JournalRead::unreadable;
    const qxkit::FileRead file = qxkit::read_file(path);
    if (file.end == qxkit::ReadEnd::missing)
        return JournalRead::none;
    if (file.end != qxkit::ReadEnd::whole) {
        error = file.error.empty() ? "it is too long" : file.error;
        return JournalRead::unreadable;
    }
    const std::string& text = file.bytes;
    entries.clear();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        if (!lines[i].empty())
            entries.push_back(SwapEntry{lines[i], lines[i + 1]});
    return JournalRead::read;
}

bool swap_forward(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries,
                  std::string& failure)
{
    if (!make_new_folders(folder, staging, entries, failure))
        return false;
    for (const SwapEntry& entry : entries) {
        const std::string source = inside(staging, entry.relative);
        const std::string target = inside(folder, entry.relative);
        std::string error;
        // No swap is made or skipped on a state that cannot be read.
        bool source_there = false;
        bool target_there = false;
        bool aside_there = false;
        if (!look_there(source, source_there, error) || !look_there(target, target_there, error) ||
            (!entry.aside.empty() && !look_there(inside(folder, entry.aside), aside_there, error))) {
            failure = entry.relative + " cannot be read: " + error;
            return false;
        }
        if (!source_there && target_there) {
            // Put in place by a run that stopped, maybe before it flushed the swap: flushed as it is
            // found, as it would have been then, before the next swap can reach the disk first.
            if (!flush_moved_in(target, source, error)) {
                failure = entry.relative + " cannot be flushed to disk: " + error;
                return false;
            }
            continue;
        }
        if (!source_there || same_file(source, target))
            continue; // in place already
        if (!entry.aside.empty() && target_there && !aside_there &&
            !keep_aside(target, inside(folder, entry.aside), error)) {
            failure = entry.relative + " could not be moved aside: " + error;
            return false;
        }
        if (!move_with_retries(source, target, error)) {
            failure = entry.relative + " could not be put in place: " + error;
            return false;
        }
        // Flushed at once, before the next swap.
        if (!flush_moved_in(target, source, error)) {
            failure = entry.relative + " cannot be flushed to disk: " + error;
            return false;
        }
    }
    return true;
}

std::vector<std::string> swap_back(const std::string& folder, const std::string& staging,
                                   const std::vector<SwapEntry>& entries)
{
    std::vector<std::string> failed;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::string source = inside(staging, it->relative);
        const std::string target = inside(folder, it->relative);
        const std::string aside = it->aside.empty() ? std::string() : inside(folder, it->aside);
        std::string error;
        // A state that cannot be read leaves the file for the next start, journal and all.
        bool source_there = false;
        bool target_there = false;
        bool aside_there = false;
        const bool read = look_there(source, source_there, error) && look_there(target, target_there, error) &&
                          (aside.empty() || look_there(aside, aside_there, error));
        bool ok = read;
        if (read && !aside.empty()) {
            if (!aside_there)
                continue; // never set aside: the old file is in place
            if (target_there && same_file(target, aside)) {
                (void)qxkit::fileops::remove(aside, error); // a second name of the old file in place
                continue;
            }
            // The new file goes back to the staging folder (kept for a later try), the old one
            // replaces it in one rename, flushed under its name and with its folder, where the old
            // copy's name would otherwise stay on the disk for the same clusters.
            if (target_there && !source_there) {
                make_parent(source);
                ok = keep_aside(target, source, error);
            }
            ok = ok && move_with_retries(aside, target, error) && qxkit::fileops::sync_file(target, error) &&
                 qxkit::fileops::sync_folder(fs::path(target).parent_path().string(), error);
        } else if (read && target_there && !source_there) {
            // The journal counts on the new file under its staged name: flushed under it, and the
            // folder it left flushed, so that its old name does not stay on the disk for its clusters.
            make_parent(source);
            ok = move_with_retries(target, source, error) && qxkit::fileops::sync_file(source, error) &&
                 qxkit::fileops::sync_folder(fs::path(target).parent_path().string(), error);
        } else if (read && target_there && same_file(target, source)) {
            ok = qxkit::fileops::remove(target, error);
        }
        if (!ok) {
            log_linef("update: %s could not be put back: %s", it->relative.c_str(), error.c_str());
            failed.push_back(it->relative);
        }
    }
    if (!failed.empty())
        return failed;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->aside.empty())
            remove_empty_parents(folder, it->relative);
    // Until the names are on disk (those put back by an earlier, interrupted pass too), no file is
    // surely back: the journal must stay for all of them.
    std::string error;
    if (!flush_swapped(folder, staging, entries, error)) {
        log_linef("update: the files put back cannot be flushed to disk: %s", error.c_str());
        for (const SwapEntry& entry : entries)
            failed.push_back(entry.relative);
    }
    return failed;
}

std::size_t finish_swaps(const std::string& folder, const std::string& staging, const std::vector<SwapEntry>& entries)
{
    std::vector<std::string> left = read_leftover_list(folder);
    std::string error;
    if (!flush_swapped(folder, staging, entries, error)) {
        // The old copies and the journal stay for the next start, which flushes again.
        log_linef("update: the files put in place cannot be flushed to disk (%s): their old copies stay for the "
                  "next start",
                  error.c_str());
        for (const SwapEntry& entry : entries)
            if (!entry.aside.empty() && !surely_nothing(inside(folder, entry.aside)))
                left.push_back(entry.aside);
        return left.size();
    }
    for (const SwapEntry& entry : entries) {
        if (entry.aside.empty())
            continue;
        const std::string aside = inside(folder, entry.aside);
        std::string ignored;
        (void)qxkit::fileops::remove(aside, ignored);
        // Listed once, though a finish whose journal stayed may have listed it already.
        if (!surely_nothing(aside) && std::find(left.begin(), left.end(), entry.aside) == left.end())
            left.push_back(entry.aside);
    }
    // Once the journal goes, the list is all that names the old copies still held: until it is
    // surely on the disk the journal stays, and the next start, finishing again, lists them again.
    if (!write_leftover_list(folder, left, error)) {
        log_linef("update: the list of old files left cannot be written (%s): the update is finished again at the "
                  "next start",
                  error.c_str());
        return left.size();
    }
    drop_swaps(folder, staging);
    return left.size();
}

void drop_swaps(const std::string& folder, const std::string& staging)
{
    (void)games::clear_staging_folder(staging);
    std::string error;
    (void)qxkit::fileops::remove(journal_path(folder), error);
    // On FAT32 the removed journal's and staging folder's entries stay on the disk until the
    // launcher folder is written, naming clusters that are free again and may go to another file:
    // after a power cut the next start would read them as a journal, or clear them as the staging
    // folder. Done by then: a failure is only logged.
    if (!qxkit::fileops::sync_folder(folder, error))
        log_linef("update: the removal of the update's journal cannot be flushed to disk: %s", error.c_str());
}

} // namespace sdlfe::own
