/*
 * Decides which top-level names of a game folder a swap moves, which a folder always keeps, and
 * which belong to the player rather than to an installed release. It also deletes folders the
 * launcher marked, in an order that a stop can resume. Listing goes through list_names, and the
 * existence checks differ on purpose. nothing_at does not follow links and counts an unreadable
 * state as something there, while the two private checks follow links. Both remove_marked_folder
 * overloads end in remove_folder_mark_last, so contents always go before marks and marks before
 * the folder.
 */
#include "games/swap_names.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <system_error>

#include "games/folder_names.h"
#include "games/staging.h"
#include "games/to_path.h"
#include "kit/file_list.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

// Spots the launcher's own notes: "qxkit-" at the start and ".txt" at the end, such as
// "qxkit-log.txt".
bool is_kit_note(std::string_view name)
{
    return name.size() >= 6 && name.starts_with("qxkit-") && name.ends_with(".txt");
}

// Names listed in the folder's own order; a folder that cannot be listed has none, and the listing
// error goes into `failure` when it is given.
std::vector<fs::path> list_names(const fs::path& folder, std::error_code* failure = nullptr)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // The iterator stops at the first failing step. Names read before it are still returned, so a
    // caller that needs the whole listing must check `failure`.
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        found.push_back(it->path().filename());
    if (failure != nullptr)
        *failure = ec;
    return found;
}

// Links are followed and a failed look reads as absent, so a dangling link counts as nothing
// there.
bool exists_following_links(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Nothing there with links followed, or a state that cannot be read.
bool missing_following_links(const fs::path& path)
{
    // This is the opposite of exists_following_links for a look that fails: here it counts as
    // missing.
    std::error_code ec;
    bool there = fs::exists(path, ec);
    return ec || !there;
}

} // namespace

// A name is also kept when it is a launcher note. For example, "qxkit-notes.txt" matches, while
// "qxkit-notes.log" does not.
bool is_kept_name(const fs::path& name)
{
    static const std::array<std::string_view, 11> kept = {"install",
                                                          "music",
                                                          "video",
                                                          names::user_data,
                                                          qxkit::game_folder_record_file,
                                                          qxkit::games_folder_record_file,
                                                          names::part_folder,
                                                          names::old_folder,
                                                          names::gone_folder,
                                                          names::older_folder,
                                                          ".DS_Store"};
    std::string text = name.string();
    for (std::string_view one : kept) {
        if (text == one)
            return true;
    }
    return text.size() >= 6 && text.starts_with("qxkit-") && name.extension() == ".txt";
}

std::vector<fs::path> swap_entries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    // The record goes first, so a swap takes it aside before anything else moves. The folder then
    // stops claiming an installed copy. put_back_aside mirrors this by returning the record last.
    if (exists_following_links(folder / qxkit::install_record_file))
        entries.emplace_back(qxkit::install_record_file);
    for (const fs::path& name : list_names(folder)) {
        std::string text = name.string();
        // The loop skips the record's name even when the check above found nothing there. A
        // dangling link with that name therefore appears nowhere in the result.
        if (text == qxkit::install_record_file || text == qxkit::staging_marker_file ||
            text == names::moving_in_journal || text == names::moving_in_journal_part || is_kept_name(name))
            continue;
        entries.push_back(name);
    }
    return entries;
}

bool copy_top_names(std::vector<fs::path>& list, const fs::path& d, const fs::path& n, std::string& error)
{
    std::error_code listing;
    const std::vector<fs::path> names = list_names(d, &listing);
    if (listing) {
        error = text_of(d) + " cannot be listed (" + listing.message() + ")";
        return false;
    }
    std::vector<qxkit::SumLine> lines;
    // The list counts as usable only when it parses and has at least one line. With no lines,
    // `listed` would be empty and every name would be taken for the player's.
    bool usable = qxkit::read_sums(read_whole_file(d / qxkit::file_list_file), &lines) && !lines.empty();
    std::set<std::string> listed;
    for (const qxkit::SumLine& line : lines)
        listed.insert(line.path.substr(0, line.path.find('/')));

    for (const fs::path& name : names) {
        std::string text = name.string();
        if (text == qxkit::install_record_file || text == qxkit::game_folder_record_file ||
            text == qxkit::games_folder_record_file || text == qxkit::file_list_file || text == ".DS_Store" ||
            text == qxkit::staging_marker_file || is_kit_note(text))
            continue;
        // These three names always count as the player's, whatever the release lists.
        if (text == "install" || text == "music" || text == "video") {
            list.push_back(name);
            continue;
        }
        if (usable) {
            if (listed.count(text) == 0)
                list.push_back(name);
        } else if (missing_following_links(n / name)) {
            list.push_back(name);
        }
    }
    return true;
}

bool remove_marked_folder(const fs::path& folder)
{
    std::string ignored;
    return remove_marked_folder(folder, ignored);
}

bool remove_marked_folder(const fs::path& folder, std::string& error)
{
    return remove_folder_mark_last(folder, qxkit::staging_marker_file, error);
}

bool remove_folder_mark_last(const fs::path& folder, const std::string& last, std::string& error, fs::path* stayed)
{
    // A folder the launcher is deleting carries ".rebuild-staging", whichever step deletes it: that
    // mark goes after `last`, so that a file that cannot go, or a stop, leaves a deletion to finish
    // and never a copy a carry-over set aside, which the next start would put back as the game.
    std::vector<std::string> marks{last};
    // When `last` is the staging marker itself, the folder has one mark, not two.
    if (last != qxkit::staging_marker_file)
        marks.emplace_back(qxkit::staging_marker_file);
    auto fail = [&](const fs::path& what, const std::string& why) {
        // An empty reason means the removal reported success but something is still there. The
        // error then names the place instead.
        error = why.empty() ? "something stayed in " + text_of(what) : why;
        if (stayed != nullptr)
            *stayed = what;
        return false;
    };
    // A folder that cannot be listed is not taken for emptied: its marks would go before its files.
    std::error_code ec;
    const std::vector<fs::path> names = list_names(folder, &ec);
    // A listing that fails is tolerated only when the folder is already gone. The steps below then
    // find no marks and no folder, and return true.
    if (ec && !nothing_at(folder))
        return fail(folder, ec.message());

    bool emptied = true;
    for (const fs::path& name : names) {
        if (std::find(marks.begin(), marks.end(), name.string()) != marks.end())
            continue;
        fs::path entry = folder / name;
        std::string failure;
        // Removal goes on past the first failure so as much as possible goes. Only the first thing
        // that stayed is reported.
        bool removed = qxkit::fileops::remove_tree(text_of(entry), failure);
        if (!nothing_at(entry) && emptied) {
            emptied = false;
            (void)fail(entry, removed ? "" : failure);
        }
    }
    if (!emptied)
        return false;
    for (const std::string& mark : marks) {
        std::string failure;
        // Each mark must be confirmed gone before the next is tried. A stop therefore leaves
        // `last` gone with the staging mark still present, never the other way round.
        if (!qxkit::fileops::remove(text_of(folder / mark), failure) || !nothing_at(folder / mark))
            return fail(folder / mark, failure);
    }
    std::string failure;
    // A folder that has already vanished counts as removed, even when the remove call itself
    // failed.
    if (qxkit::fileops::remove(text_of(folder), failure) || nothing_at(folder))
        return true;
    return fail(folder, failure);
}

void drop_empty_folder(const fs::path& folder)
{
    std::error_code ec;
    // symlink_status keeps a link to a folder from being taken for the folder and removed through
    // the link.
    if (!fs::is_directory(fs::symlink_status(folder, ec)) || ec)
        return;
    // A failed emptiness check leaves the folder alone.
    if (!fs::is_empty(folder, ec) || ec)
        return;
    std::string ignored;
    (void)qxkit::fileops::remove(text_of(folder), ignored);
}

bool nothing_at(const fs::path& path)
{
    std::string ignored;
    // The look's own error text is dropped. Any outcome other than Found::nothing, failures
    // included, counts as something there.
    const qxkit::fileops::Found found = qxkit::fileops::look(text_of(path), ignored);
    return found == qxkit::fileops::Found::nothing;
}

} // namespace sdlfe::games
