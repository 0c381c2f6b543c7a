#include "selfupdate/launcher_folder.h"

#include <SDL3/SDL_filesystem.h>
#include <filesystem>

#include "common/ascii.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/read_file.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

std::string leftover_list_path(const std::string& folder) { return (fs::path(folder) / leftover_list_name).string(); }

} // namespace

std::string launcher_folder()
{
    std::string given = qxkit::env::get_or_empty("FL3_UPDATE_PORTABLE");
    if (!given.empty())
        return given;
    if (const char* base = SDL_GetBasePath())
        return base;
    return std::string();
}

bool lacks_uninstaller(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = lower_ascii(it->path().filename().string());
        if (name.size() > 4 && name.compare(0, 5, "unins") == 0 && ends_with_nocase(name, ".exe"))
            return false;
    }
    return true;
}

bool ends_with_nocase(const std::string& text, const std::string& suffix)
{
    if (suffix.size() > text.size())
        return false;
    return lower_ascii(text.substr(text.size() - suffix.size())) == suffix;
}

bool is_portable_copy()
{
    if (!qxkit::env::get_or_empty("FL3_UPDATE_PORTABLE").empty())
        return true;
#ifdef _WIN32
    return lacks_uninstaller(launcher_folder());
#else
    // No folder here holds an uninstaller, so its absence cannot tell a portable copy from one that
    // a package put into a shared system folder; only the copy's own markers can.
    const std::string folder = launcher_folder();
    if (folder.empty())
        return false;
    std::error_code ec;
    for (const char* marker : {"portable.txt", portable_copy_marker_name})
        if (fs::is_regular_file(fs::symlink_status(fs::path(folder) / marker, ec)) && !ec)
            return true;
    return false;
#endif
}

std::vector<std::string> read_leftover_list(const std::string& folder)
{
    std::vector<std::string> entries;
    std::string text = read_whole_file(leftover_list_path(folder));
    for (std::string_view rest = text; !rest.empty();) {
        std::string_view line = qxkit::take_line(rest);
        if (!line.empty())
            entries.emplace_back(line);
    }
    return entries;
}

bool write_leftover_list(const std::string& folder, const std::vector<std::string>& entries, std::string& error)
{
    std::string path = leftover_list_path(folder);
    if (entries.empty())
        return qxkit::fileops::remove(path, error);
    std::string text;
    for (const std::string& entry : entries)
        text += entry + "\n";
    return write_via_part(path, text, error);
}

bool write_via_part(const std::string& path, const std::string& text, std::string& error)
{
    // The part's fixed name lets a start remove what a stop left of it; until the folder is flushed
    // after the rename, FAT32 keeps that name on the disk for the clusters the file now holds.
    return qxkit::fileops::replace_file(path, path + ".part", text, error);
}

} // namespace sdlfe::own
