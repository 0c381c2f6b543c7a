#include "games/swap.h"

#include <algorithm>
#include <vector>

#include "common/log_line.h"
#include "common/on_exit.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/swap_aside.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

struct Swap {
    fs::path folder;
    fs::path part;
    std::string key;
    std::vector<fs::path> moved_in;

    // The new entries go back into the staging folder; then the installed copy comes back.
    void roll_back()
    {
        std::string ignored;
        for (const fs::path& name : moved_in)
            (void)qxkit::fileops::rename(text_of(folder / name), text_of(part / name), ignored);
        std::string reason;
        if (!put_back_aside(folder, reason))
            log_linef("games: %s: the installed copy in %s could not all be put back yet (%s)", key.c_str(),
                      text_of(folder).c_str(), reason.c_str());
    }
};

bool contains(const std::vector<fs::path>& list, const fs::path& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool swap_in(const fs::path& folder, upgrades::update::Game game, std::string& error)
{
    Swap swap{folder, folder / names::part_folder, game_key(game), {}};
    fs::path old = folder / names::old_folder;
    fs::path sub = folder / swap.key;

    // A ".rebuild-old" with entries may hold what is left of an installed copy: refuse before
    // anything moves rather than delete it.
    if (!check_aside_folder(folder, error))
        return false;

    // The whole new copy, its records included, is on the disk before the first installed entry
    // moves aside: a power cut after the swap must find its files, not names on empty ones.
    std::string failure;
    if (!qxkit::fileops::sync_file_system(text_of(swap.part), failure)) {
        error = "the new copy could not be flushed to disk (" + failure + "): nothing was changed";
        return false;
    }

    if (installed_here(sub, game) && !installed_here(folder, game)) {
        fs::path older = folder / names::older_folder;
        if (!nothing_at(older)) {
            error = text_of(older) + " is in the way";
            return false;
        }
        if (!qxkit::fileops::rename(text_of(sub), text_of(older), failure)) {
            error = "the installed copy could not be moved aside (" + failure + "): close the game and try again";
            return false;
        }
    }

    if (!make_aside_folder(folder, error))
        return false;
    auto roll_back = on_exit([&] { swap.roll_back(); });

    std::vector<fs::path> own;
    if (installed_here(folder, game) && !copy_top_names(own, folder, swap.part, error)) {
        error += ": nothing was changed";
        return false;
    }

    for (const fs::path& name : own) {
        if (!is_kept_name(name) && !nothing_at(swap.part / name)) {
            error = "the new copy holds " + name.string() +
                    ", which the installed one keeps as its own: nothing was changed";
            return false;
        }
    }

    for (const fs::path& name : swap_entries(folder)) {
        if (contains(own, name))
            continue;
        if (!qxkit::fileops::rename(text_of(folder / name), text_of(old / name), failure)) {
            error = "the installed copy could not be moved aside (" + failure + "): close the game and try again";
            return false;
        }
    }

    // The new copy's record arrives last: until it is there the folder counts as a stopped swap.
    std::vector<fs::path> incoming = swap_entries(swap.part);
    if (!incoming.empty() && incoming.front() == qxkit::install_record_file)
        std::rotate(incoming.begin(), incoming.begin() + 1, incoming.end());

    {
        std::error_code ec;
        for (fs::directory_iterator it(swap.part, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            fs::path name = it->path().filename();
            if (is_kept_name(name)) {
                error = "the new copy holds " + name.string() +
                        ", which stays with the game's folder (no release ships it)";
                return false;
            }
        }
    }

    std::vector<fs::path> journal;
    for (const fs::path& name : incoming) {
        if (name != qxkit::install_record_file)
            journal.push_back(name);
    }
    if (!write_moving_in(folder, journal, failure)) {
        error = text_of(folder) + " could not be written to";
        return false;
    }
    // The entries moved aside and the journal keep their new names through a power cut before
    // anything moves in over their old places; on FAT32 a renamed entry is whole only once flushed.
    if (!qxkit::fileops::sync_file_system(text_of(folder), failure)) {
        error =
            "the installed copy moved aside could not be flushed to disk (" + failure + "); the installed one is kept";
        return false;
    }

    for (const fs::path& name : incoming) {
        // The record in place counts as a finished swap, and the recovery then clears the installed
        // copy: every other entry is on the disk under its new name before the record joins them.
        if (name == qxkit::install_record_file && !qxkit::fileops::sync_file_system(text_of(folder), failure)) {
            error = "the new copy moved in could not be flushed to disk (" + failure + "); the installed one is kept";
            return false;
        }
        if (!qxkit::fileops::rename(text_of(swap.part / name), text_of(folder / name), failure)) {
            error = "the new copy could not be put in place (" + failure + "); the installed one is kept";
            return false;
        }
        swap.moved_in.push_back(name);
    }
    roll_back.dismiss();
    (void)remove_marked_folder(swap.part);

    // The new names are on the disk before anything of the installed copy goes. Unflushed, the
    // installed copy stays aside and the next recovery flushes before it clears it.
    if (!qxkit::fileops::sync_file_system(text_of(folder), failure)) {
        log_linef("games: %s: the new copy's names cannot be flushed to disk (%s): the installed copy stays in %s",
                  swap.key.c_str(), failure.c_str(), text_of(old).c_str());
        return true;
    }

    fs::path gone = folder / names::gone_folder;
    if (qxkit::fileops::rename(text_of(old), text_of(gone), failure))
        (void)remove_marked_folder(gone);
    else
        (void)remove_marked_folder(old);
    return true;
}

} // namespace sdlfe::games
