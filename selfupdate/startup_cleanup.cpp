#include "selfupdate/startup_cleanup.h"

#include <filesystem>
#include <set>
#include <vector>

#include "common/log_line.h"
#include "games/download_folders.h"
#include "games/staging.h"
#include "installed/original_downloads.h"
#include "platform/file_ops.h"
#include "selfupdate/launcher_folder.h"
#include "selfupdate/replace_in_place.h"
#include "selfupdate/update_swap.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

// A left-over entry may only name a moved-aside file inside the launcher's folder.
bool removable_entry(const fs::path& normal)
{
    if (normal.empty() || normal.has_root_path())
        return false;
    if (*normal.begin() == "..")
        return false;
    return normal.filename().string().find(".update-old") != std::string::npos;
}

} // namespace

std::size_t remove_replaced_files(const std::string& launcher_folder)
{
    // A journal that stays (an update neither finished nor undone) may set an old file aside under a
    // name an earlier update listed, or list its own old copies before it goes: what it names is
    // what a later start needs to put the old files back. Such an entry stays listed for the start
    // after the journal has gone; while a journal cannot be read, every entry does.
    std::set<fs::path> journal_names;
    std::vector<SwapEntry> swaps;
    std::string unread;
    const JournalRead journal = read_swap_journal(launcher_folder, swaps, unread);
    if (journal == JournalRead::read)
        for (const SwapEntry& swap : swaps)
            for (const std::string& name : {swap.relative, swap.aside})
                if (!name.empty())
                    journal_names.insert(fs::path(name).lexically_normal());
    std::vector<std::string> keep;
    std::size_t removed = 0;
    for (const std::string& entry : read_leftover_list(launcher_folder)) {
        fs::path normal = fs::path(entry).lexically_normal();
        if (!removable_entry(normal))
            continue;
        if (journal == JournalRead::unreadable || journal_names.count(normal) != 0) {
            keep.push_back(entry);
            continue;
        }
        fs::path file = fs::path(launcher_folder) / normal;
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(file, ec)) || ec)
            continue;
        std::string ignored;
        if (qxkit::fileops::remove(file.string(), ignored))
            ++removed;
        else
            keep.push_back(entry);
    }
    // A list that cannot be written keeps its old entries: those whose files went are dropped by a
    // later start, so nothing is lost.
    std::string ignored;
    (void)write_leftover_list(launcher_folder, keep, ignored);
    return removed;
}

void clean_update_leftovers()
{
    // Without the private root there is no download folder of ours to clean.
    std::string folder, reason;
    if (games::temporary_folder(games::update_download_folder_name, folder, reason)) {
        remove_old_downloads(folder);
        if (games::temporary_folder(games::games_download_folder_name, folder, reason))
            remove_old_downloads(folder);
        remove_old_downloads(games::originals_download_folder(), games::originals_download_marker);
    }
    if (!is_portable_copy())
        return;
    const std::string launcher = launcher_folder();
    (void)finish_interrupted_update(launcher);
    std::size_t removed = remove_replaced_files(launcher);
    // While a journal stays (an update that could be neither finished nor undone), its staged
    // files are what a later start needs.
    if (no_swap_journal(launcher))
        (void)games::clear_staging_folder((fs::path(launcher) / update_staging_name).string());
    if (removed > 0)
        log_linef("update: %zu files the last update replaced, removed", removed);
}

} // namespace sdlfe::own
