/*
 * Decides whether the program runs portable. A regular file named portable.txt in the program
 * folder asks for it. A user-data folder beside it, created when needed, grants it if it is a real
 * folder that can be written. set_portable_mode stores the result in a function-local static, and
 * portable_mode and portable_games_folder read it back. Until then they see a default-constructed
 * PortableMode.
 */
#include "common/portable_mode.h"

#include <filesystem>

#include "platform/write_probe.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

PortableMode& stored_mode()
{
    static PortableMode mode;
    return mode;
}

// The entry's own status, links not followed.
bool own_status(const fs::path& path, fs::file_status& status)
{
    std::error_code ec;
    status = fs::symlink_status(path, ec);
    // An unreadable status and a missing entry both count as absent.
    return !ec && fs::exists(status);
}

} // namespace

PortableMode detect_portable_mode(const std::string& program_folder)
{
    PortableMode mode;
    if (program_folder.empty())
        return mode;
    fs::file_status status;
    // Without a proper marker, requested stays false, so portable_report stays silent.
    if (!own_status(fs::path(program_folder) / "portable.txt", status) || fs::is_directory(status) ||
        fs::is_symlink(status))
        return mode;
    mode.requested = true;
    fs::path user_data = fs::path(program_folder) / "user-data";
    // A link is refused before create_directories runs, so nothing is made through it.
    if (own_status(user_data, status) && fs::is_symlink(status)) {
        mode.problem = user_data.string() + " is a link, not a folder";
        return mode;
    }
    std::error_code ignored;
    // Errors are ignored here; the checks that follow decide the outcome.
    fs::create_directories(user_data, ignored);
    // Checked again after creation, because a file may sit at that name or creation may have
    // failed.
    if (own_status(user_data, status) && !fs::is_symlink(status) && fs::is_directory(status) &&
        qxkit::can_make_or_write(user_data.string())) {
        mode.active = true;
        mode.user_data = user_data.string();
        return mode;
    }
    mode.problem = "this folder can't be written";
    return mode;
}

void set_portable_mode(const PortableMode& mode) { stored_mode() = mode; }

const PortableMode& portable_mode() { return stored_mode(); }

std::string portable_games_folder()
{
    const PortableMode& mode = portable_mode();
    if (!mode.active)
        return std::string();
    // The parent of program_folder/user-data is the program folder itself: "/opt/fl3/user-data"
    // gives "/opt/fl3".
    return fs::path(mode.user_data).parent_path().string();
}

std::string portable_report(const PortableMode& mode, const std::string& who, const std::string& where)
{
    // Empty unless portable was asked for and failed. Problem "this folder can't be written", who
    // "the launcher" and an empty where give "...but this folder can't be written: the launcher's
    // files are kept in the usual user folder instead."
    if (!mode.requested || mode.active)
        return std::string();
    return "portable.txt is here, but " + mode.problem + ": " + who + "'s files are kept in " +
           (where.empty() ? std::string("the usual user folder") : where) + " instead.";
}

} // namespace sdlfe
