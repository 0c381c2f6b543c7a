// The player's data folder: the pointer a usual folder may hold, the marker a data folder carries,
// the names that never count as the player's data, and the checks a data folder must pass.
// Used at start to choose the write folder, and by every later look at a game's data.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace qxkit::data_folder {

inline constexpr const char* pointer_name = "data-folder.txt";
inline constexpr const char* marker_name = "fl3-data-folder.txt";
inline constexpr const char* copying_name = "fl3-data-copying.txt";
inline constexpr const char* probe_name = ".write-test";

// One game as far as its data folder is concerned.
struct Game {
    std::string name;                                           // display name, used in the marker and in messages
    std::vector<std::string> config_files;                      // key=value files whose paths follow a moved folder
    bool plain_names = false;                                   // the process has no UTF-8 code page
    std::function<std::string(const std::string&)> legacy_text; // applied to a pointer's text; may be empty
    std::string log_prefix;
};

// What the pointer of a usual folder names.
struct Pointer {
    std::string path;     // the folder it names, else the usual folder
    bool present = false; // a pointer with a non-empty first line was read
    std::string problem;  // why the named folder cannot be used; empty when it can
};

// Follows the pointer of `usual` and checks the folder it names.
Pointer read_pointer(const std::string& usual, const Game& game);

// The player's sentence saying why `folder` is not a usable data folder, or the empty text.
std::string check_folder(const std::string& folder, const Game& game);

// The marker file's content.
std::string marker_text(const Game& game);

// True for the launcher's own small files, logs and the systems' folder litter.
bool is_not_data(const std::string& name);

// True when the folder holds anything that counts as data, or cannot be listed.
bool holds_data(const std::string& folder);

// The path exists and is a folder (links followed); the look-up's error is handed back.
bool is_folder(const std::filesystem::path& path, std::error_code& error);

} // namespace qxkit::data_folder

namespace qxkit {

// Where earlier versions kept this usual folder's data: the same last name under "Pellucid" beside
// the "Ironmark" folder that holds it; empty when the usual folder does not lie in "Ironmark".
std::string older_family_folder(const std::string& usual);

} // namespace qxkit
