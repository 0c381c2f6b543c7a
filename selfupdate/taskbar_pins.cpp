/*
 * Re-points pinned ".desktop" shortcuts whose launcher program is gone at the given program.
 * repoint_taskbar_pins takes each pin's target from TryExec, or else from the program in Exec. It
 * rewrites the pin only when drive_kind and is_gone_launcher find a missing launcher on a local
 * file system, then writes it back atomically and logs it.
 */
#include "selfupdate/taskbar_pins.h"

#include <sys/statfs.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "common/ascii.h"
#include "common/log_line.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/known_folders.h"
#include "platform/whole_file.h"
#include "selfupdate/desktop_entry.h"
#include "selfupdate/launcher_folder.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

// Only regular files whose names end in ".desktop", in any case, count; an entry whose type cannot
// be read is skipped.
bool is_pin(const fs::directory_entry& entry)
{
    std::error_code ec;
    return ends_with_nocase(entry.path().filename().string(), ".desktop") && entry.is_regular_file(ec) && !ec;
}

// File-system kinds whose files live on another computer.
bool is_network_file_system(long type)
{
    switch (static_cast<unsigned long>(type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564C0000UL: // NCP
        return true;
    default:
        return false;
    }
}

} // namespace

std::string taskbar_pins_folder()
{
    // A set FL3_PINS_DIR wins even when it is empty, and an empty answer makes
    // repoint_taskbar_pins do nothing.
    if (std::optional<std::string> given = qxkit::env::get("FL3_PINS_DIR"))
        return *given;
    if (!qxkit::env::get_or_empty("FL3_LAUNCHER_APP_ID").empty())
        return std::string();
    const std::string roaming = qxkit::roaming_app_data();
    if (roaming.empty())
        return std::string();
    return (fs::path(roaming) / "Microsoft" / "Internet Explorer" / "Quick Launch" / "User Pinned" / "TaskBar")
        .string();
}

// Answers 0 for a local file system and 2 for a network one or a "//" path. It answers 1 when it
// cannot tell: a relative path, a one-character path, or a failed statfs.
int drive_kind(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/')
        return 1;
    if (path.compare(0, 2, "//") == 0)
        return 2;
    // The nearest folder that is there tells on which file system the path lies.
    fs::path place(path);
    std::error_code ec;
    // Walks up past missing parts, e.g. from /home/u/old/bin to /home/u when only that exists; "/"
    // has no relative path, so the walk ends there.
    while (!fs::exists(place, ec) && place.has_relative_path())
        place = place.parent_path();
    struct statfs info {};
    if (statfs(place.c_str(), &info) != 0)
        return 1;
    return is_network_file_system(static_cast<long>(info.f_type)) ? 2 : 0;
}

bool is_gone_launcher(const std::string& target, bool exists, int drive, const std::string& launcher)
{
    // Only a missing target on a local drive counts, so a pin on a network share or an
    // undetermined drive is never rewritten.
    if (target.empty() || drive != 0 || exists || launcher.empty())
        return false;
    if (target.compare(0, 2, "//") == 0)
        return false;
    if (fs::path(target).filename() != launcher_program_name)
        return false;
    return fs::path(target).lexically_normal() != fs::path(launcher).lexically_normal();
}

int repoint_taskbar_pins(const std::string& folder, const std::string& program)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 0;
    int changed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!is_pin(*it))
            continue;
        const std::string pin = it->path().string();
        std::string text;
        if (!read_whole_file(pin, text))
            continue;
        DesktopEntry entry(text);
        std::string target = entry.value("TryExec");
        if (target.empty())
            target = DesktopEntry::exec_program(entry.value("Exec"));
        const int drive = drive_kind(target);
        std::error_code status_error;
        const bool exists = drive == 0 && fs::exists(fs::status(target, status_error)) && !status_error;
        if (!is_gone_launcher(target, exists, drive, program))
            continue;
        // Path becomes the new program's folder. TryExec is set only where the pin already has
        // one, and Icon only where it named the old program itself.
        entry.set("Exec", DesktopEntry::with_program(entry.value("Exec"), program));
        if (!entry.value("TryExec").empty())
            entry.set("TryExec", program);
        entry.set("Path", fs::path(program).parent_path().string());
        if (entry.value("Icon") == target)
            entry.set("Icon", program);
        std::string error;
        const bool saved = qxkit::fileops::write_file_atomic(pin, entry.text(), error);
        log_linef("taskbar pin %s %s (it went to %s, which is gone)", it->path().filename().c_str(),
                  saved ? "now goes to this launcher" : "could not be changed", target.c_str());
        // Only pins that were written back count toward the answer; a failed write is still
        // logged.
        if (saved)
            ++changed;
    }
    return changed;
}

} // namespace sdlfe::own
