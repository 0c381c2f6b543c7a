/*
 * Finds where a game's player data lives and judges whether a folder can hold it. read_pointer
 * reads the first line of the pointer file in the usual folder and passes the folder it names to
 * check_folder. check_folder tests that the folder exists, that it has the marker and that a trial
 * write works, in that order, and returns the first failure as a sentence. holds_data uses
 * is_not_data to ignore launcher files, logs and system litter.
 */
#include "datafolder/data_folder.h"

#include <fstream>

#include "common/ascii.h"
#include "common/utf8.h"
#include "platform/write_probe.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

Pointer read_pointer(const std::string& usual, const Game& game)
{
    Pointer pointer;
    pointer.path = usual;
    std::ifstream in(fs::path(usual) / pointer_name);
    std::string line;
    // A missing or unreadable pointer, or one with no line, leaves the usual folder in place with
    // present false and no check run.
    if (!in || !std::getline(in, line))
        return pointer;
    // Trailing CR and spaces are dropped, so a line "D:/Play \r" names "D:/Play"; a line of only
    // blanks counts as no pointer.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (line.empty())
        return pointer;
    pointer.path = game.legacy_text ? game.legacy_text(line) : line;
    pointer.present = true;
    pointer.problem = check_folder(pointer.path, game);
    return pointer;
}

std::string check_folder(const std::string& folder, const Game& game)
{
    std::error_code ec;
    if (!is_folder(fs::path(folder), ec))
        return "Your " + game.name + " data folder is not there: " + folder +
               "\n\nIf it is on another drive, connect that drive.";
    // An error while looking for the marker counts as no marker.
    if (!fs::exists(fs::path(folder) / marker_name, ec) || ec)
        return "This folder is not your " + game.name + " data folder (it has no " + marker_name + "): " + folder +
               "\n\nIf it is on another drive, that drive may not be connected.";
    if (!probe_write(folder, probe_name, std::string(4096, 'x')))
        return "Your " + game.name + " data folder cannot be written (read-only or full): " + folder;
    return std::string();
}

std::string marker_text(const Game& game) { return "The " + game.name + " data folder. Leave this file here.\n"; }

bool is_not_data(const std::string& name)
{
    if (name == copying_name || name == marker_name || name == pointer_name)
        return true;
    // The ".log" test is case-sensitive, unlike the litter names below.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".log") == 0)
        return true;
    std::string lower = sdlfe::lower_ascii(name);
    return lower == ".ds_store" || lower == "thumbs.db" || lower == "desktop.ini";
}

bool holds_data(const std::string& folder)
{
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec)
        return true;
    // Only the top level is listed. A name that is not valid UTF-8 counts as data, and an error
    // while stepping ends the loop and also counts as data through ec.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!sdlfe::is_valid_utf8(name) || !is_not_data(name))
            return true;
    }
    return static_cast<bool>(ec);
}

bool is_folder(const fs::path& path, std::error_code& error)
{
    error.clear();
    return fs::is_directory(path, error);
}

} // namespace qxkit::data_folder

namespace qxkit {

std::string older_family_folder(const std::string& usual)
{
    fs::path path(usual);
    // Trailing separators are stripped first, so "/x/Ironmark/Game/" gives "/x/Pellucid/Game";
    // has_relative_path stops the loop at a bare root.
    while (!path.empty() && path.filename().empty() && path.has_relative_path())
        path = path.parent_path();
    fs::path parent = path.parent_path();
    if (parent.filename() != "Ironmark")
        return std::string();
    return (parent.parent_path() / "Pellucid" / path.filename()).string();
}

} // namespace qxkit
