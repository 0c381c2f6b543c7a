#include "games/carry_over.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/log_line.h"
#include "common/sha256.h"
#include "games/aside_copy.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/recovery.h"
#include "games/staging.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/folder_copy.h"
#include "kit/record_names.h"
#include "kit/relative_path.h"
#include "kit/tree_listing.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

bool copy_one_file(const fs::path& from, const fs::path& to, std::string& error)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = qxkit::fileops::error_text(errno);
        return false;
    }
    struct stat info {};
    unsigned mode = fstat(in, &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 0644u;
    qxkit::fileops::Writer writer;
    bool ok = writer.open(text_of(to), error, mode);
    std::vector<char> buffer(1 << 20);
    while (ok) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = qxkit::fileops::error_text(errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            ok = writer.write(buffer.data(), static_cast<std::size_t>(got), error);
        }
    }
    ::close(in);
    return ok && writer.close(error);
}

// A real folder with nothing in it; links are not followed.
bool empty_folder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(folder, ec)) && !ec && fs::is_empty(folder, ec) && !ec;
}

// Drops the deletion mark a stop can leave in a copy: right after a new copy took the game's name,
// or after an uninstall marked the copy but before it moved. Moved aside with it, the copy would be
// taken for a folder being deleted and finished, the player's files with it. A mark that cannot be
// looked at stops what would come next.
bool drop_stray_mark(const fs::path& copy, std::string& error)
{
    const fs::path stray = copy / qxkit::staging_marker_file;
    std::string failure;
    const qxkit::fileops::Found mark = qxkit::fileops::look(text_of(stray), failure);
    if (mark == qxkit::fileops::Found::unknown) {
        error = text_of(stray) + " cannot be read (" + failure + "): nothing was changed";
        return false;
    }
    if (mark != qxkit::fileops::Found::nothing && !qxkit::fileops::remove(text_of(stray), failure)) {
        error = text_of(stray) + " could not be removed (" + failure + ")";
        return false;
    }
    return true;
}

} // namespace

bool can_carry(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return ec || fs::is_regular_file(status) || fs::is_directory(status) || fs::is_symlink(status) ||
           !fs::exists(status);
}

bool copy_checked(const fs::path& from, const fs::path& to, std::string& error)
{
    fs::path part = to.parent_path() / (to.filename().string() + ".part");
    std::string ignored;
    (void)qxkit::fileops::remove_tree(text_of(part), ignored);

    auto unreadable = [&](const std::string& why) {
        error = "cannot read " + text_of(from) + ": " + why;
        return false;
    };
    std::string failure;
    switch (qxkit::fileops::mounted_at(text_of(from), failure)) {
    case qxkit::fileops::Mounted::yes:
        error = qxkit::mounted_text(text_of(from));
        return false;
    case qxkit::fileops::Mounted::unknown:
        return unreadable(failure);
    case qxkit::fileops::Mounted::no:
        break;
    }
    // Taken as it is: a link stays a link (a save folder linked to a synced folder keeps reaching
    // it), and a folder keeps every name its files have.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec)
        return unreadable(ec.message());
    const bool link = fs::is_symlink(status);
    if (link) {
        const fs::path target = fs::read_symlink(from, ec);
        if (ec)
            return unreadable(ec.message());
        if (!qxkit::fileops::symlink(target.string(), text_of(part), error))
            return false;
    } else if (fs::is_directory(status)) {
        qxkit::CopyResult copied =
            qxkit::copy_folder(text_of(from), text_of(part), {}, {}, qxkit::Entries::as_they_are);
        if (!copied.ok) {
            error = copied.no_space ? "there is not room for it" : copied.error;
            return false;
        }
    } else if (!fs::is_regular_file(status)) {
        error = text_of(from) + " is not a file, a folder or a link";
        return false;
    } else if (!copy_one_file(from, part, error)) {
        (void)qxkit::fileops::remove_tree(text_of(part), ignored);
        return false;
    }

    // Both trees are read whole, so whatever the copy did not make, or made otherwise, differs.
    TreeDigests original;
    TreeDigests copy;
    if (!read_tree(from, original, error)) {
        (void)qxkit::fileops::remove_tree(text_of(part), ignored);
        return false;
    }
    if (!read_tree(part, copy, failure) || original != copy) {
        (void)qxkit::fileops::remove_tree(text_of(part), ignored);
        error = "the copy did not match the original";
        return false;
    }
    // The copy's bytes reach the disk before its name does: a new name whose data a power cut
    // lost would be an empty save that passes for the player's own. A link is flushed by its
    // folder, since opening it would follow it.
    if (!qxkit::fileops::sync_file_system(text_of(link ? to.parent_path() : part), failure)) {
        (void)qxkit::fileops::remove_tree(text_of(part), ignored);
        error = "the copy could not be flushed to disk (" + failure + ")";
        return false;
    }
    if (!qxkit::fileops::rename(text_of(part), text_of(to), error)) {
        (void)qxkit::fileops::remove_tree(text_of(part), ignored);
        return false;
    }
    return true;
}

bool recover_games_folder_copy(const std::string& games_folder, upgrades::update::Game game, std::string& error)
{
    std::string key = game_key(game);
    fs::path base = to_path(games_folder);
    fs::path copy = base / key;
    fs::path aside = base / names::aside_of(key);

    finish_marked_aside(aside);

    std::error_code ec;
    bool aside_is_folder = fs::is_directory(fs::symlink_status(aside, ec)) && !ec;
    // A copy aside, unmarked, beside a game's folder that holds no installed copy is what a
    // carry-over stopped between its renames left (or one whose move back failed): the installed
    // copy, and the only copy of the player's files. Its record may be unreadable (a carry-over
    // takes any copy with a record file for the installed one), so it is not asked. A file system
    // that keeps no order can leave the game's name on an empty folder then, which gives way to it;
    // anything else there may be the player's, so both stay for the player to sort out. A marked
    // one is a deletion that stopped (an uninstall's, a retire's; a carry-over never marks its
    // aside): half-deleted, it is never the game, and stays aside until it can be finished.
    const bool copy_installed = installed_here(copy, game);
    bool comes_back = false;
    if (aside_is_folder && !copy_installed) {
        std::string failure;
        const qxkit::fileops::Found mark = qxkit::fileops::look(text_of(aside / qxkit::staging_marker_file), failure);
        if (mark == qxkit::fileops::Found::unknown) {
            error = text_of(aside) + " cannot be read (" + failure + "): it stays as it is";
            return false;
        }
        comes_back = mark == qxkit::fileops::Found::nothing;
    }
    if (comes_back) {
        std::string failure;
        const bool in_the_way = !nothing_at(copy);
        if (in_the_way && !empty_folder(copy)) {
            error = text_of(copy) + " is not a game the launcher installed, and the installed one waits in " +
                    text_of(aside) + ": move " + text_of(copy) + " and try again";
            return false;
        }
        if ((in_the_way && !qxkit::fileops::remove(text_of(copy), failure)) ||
            !qxkit::fileops::rename(text_of(aside), text_of(copy), failure)) {
            error = "the installed copy waits in " + text_of(aside) + " and could not be put back (" + failure +
                    "): close the game and try again";
            return false;
        }
        log_linef("games: %s: the installed copy put back from %s", key.c_str(), text_of(aside).c_str());
    }

    // A copy aside (it carries the record file every installed copy has) while the game's folder
    // holds an installed copy again is a leftover of a finished carry-over: the player's files were
    // carried before it moved aside. It goes only once the names of both copies are on the disk,
    // which a carry-over whose last flush failed left unsure.
    if (aside_is_folder && copy_installed && fs::exists(aside / qxkit::install_record_file, ec)) {
        std::string failure;
        if (!qxkit::fileops::sync_file_system(text_of(base), failure)) {
            error = text_of(base) + " could not be flushed to disk (" + failure + ")";
            return false;
        }
        (void)remove_folder_mark_last(aside, qxkit::install_record_file, failure);
    }

    if (installed_here(copy, game) && !drop_stray_mark(copy, error))
        return false;

    if (fs::is_directory(fs::symlink_status(copy, ec)) && !ec)
        recover_swap(copy, game);
    return true;
}

void recover_games_folder(const std::string& games_folder, upgrades::update::Game game)
{
    if (games_folder.empty())
        return;
    std::error_code ec;
    if (!fs::is_regular_file(to_path(games_folder) / qxkit::games_folder_record_file, ec))
        return;
    std::string error;
    if (!recover_games_folder_copy(games_folder, game, error))
        log_linef("games: %s: %s", game_key(game).c_str(), error.c_str());
}

bool carry_over(const std::string& games_folder, upgrades::update::Game game, const fs::path& staging,
                std::string& error)
{
    std::string key = game_key(game);
    fs::path base = to_path(games_folder);
    fs::path copy = base / key;
    fs::path aside = base / names::aside_of(key);

    if (!recover_games_folder_copy(games_folder, game, error))
        return false;
    if (!clear_marked_folder(aside, qxkit::install_record_file, error))
        return false;

    bool existed = !nothing_at(copy);
    if (existed) {
        std::error_code ec;
        bool real_folder = fs::is_directory(fs::symlink_status(copy, ec)) && !ec;
        if (!real_folder || !fs::exists(copy / qxkit::install_record_file, ec)) {
            error = text_of(copy) + " is not a game the launcher installed: move it and try again";
            return false;
        }
        // Whatever its record says, the copy taken for the installed one moves aside unmarked; the
        // mark's removal reaches the disk with the new copy's flush, before the move.
        if (!drop_stray_mark(copy, error))
            return false;
        std::vector<fs::path> own;
        std::string unlisted;
        if (!copy_top_names(own, copy, staging, unlisted)) {
            error = unlisted + ": nothing was changed";
            return false;
        }
        for (const fs::path& name : own) {
            if (!can_carry(copy / name)) {
                log_linef("games: %s: %s left out: it is not a file, a folder or a link", key.c_str(),
                          text_of(copy / name).c_str());
                continue;
            }
            if (!nothing_at(staging / name)) {
                error = "the new copy holds " + name.string() +
                        ", which the installed one keeps as its own: nothing was changed";
                return false;
            }
            std::string reason;
            if (!copy_checked(copy / name, staging / name, reason)) {
                error = "its " + name.string() + " could not be carried over (" + reason + "): nothing was changed";
                return false;
            }
            log_linef("games: %s: %s carried into the new copy and checked", key.c_str(), text_of(copy / name).c_str());
        }
    }

    // The new copy, with what was carried into it, is whole on the disk before the installed copy
    // moves aside and before the new one takes its name: whichever name a power cut keeps must lead
    // to a whole copy.
    std::string failure;
    if (!qxkit::fileops::sync_file_system(text_of(staging), failure)) {
        error = "the new copy could not be flushed to disk (" + failure + "): nothing was changed";
        return false;
    }
    // After a failure once the installed copy moved aside: it goes back, and the answer says
    // whether it did.
    auto put_back = [&]() -> std::string {
        if (!existed)
            return "";
        std::string back;
        if (qxkit::fileops::rename(text_of(aside), text_of(copy), back))
            return "; the installed one is kept";
        return "; the installed one waits in " + text_of(aside) + " and comes back at the next try";
    };
    if (existed) {
        if (!qxkit::fileops::rename(text_of(copy), text_of(aside), failure)) {
            error = "the installed copy could not be moved aside (" + failure + "): close the game and try again";
            return false;
        }
        // The installed copy's move aside is on the disk before the new copy takes its name: on a
        // file system that keeps no order, a power cut could otherwise keep the game's name on a
        // folder whose entries never arrived.
        if (!qxkit::fileops::sync_file_system(text_of(base), failure)) {
            error = "the installed copy moved aside could not be flushed to disk (" + failure + ")" + put_back();
            return false;
        }
    }
    if (!qxkit::fileops::rename(text_of(staging), text_of(copy), failure)) {
        error = "the new copy could not be put in place (" + failure + ")" + put_back();
        return false;
    }

    std::string ignored;
    (void)qxkit::fileops::remove(text_of(copy / qxkit::staging_marker_file), ignored);
    if (existed) {
        // Nothing of the installed copy goes before both renames are on the disk: a power cut could
        // otherwise bring back its name on a half-deleted folder. Unflushed, it stays aside unmarked
        // and the next carry-over flushes before it clears it.
        if (!qxkit::fileops::sync_file_system(text_of(base), failure)) {
            log_linef("games: %s: the renames cannot be flushed to disk (%s): the installed copy stays in %s",
                      key.c_str(), failure.c_str(), text_of(aside).c_str());
            return true;
        }
        // Marked first, so that a stop while deleting leaves a folder that is finished, not put
        // back. Unmarked, it keeps its record whole and the next carry-over clears it.
        if (write_text_file(aside / qxkit::staging_marker_file, ""))
            (void)remove_marked_folder(aside);
    }
    return true;
}

} // namespace sdlfe::games
