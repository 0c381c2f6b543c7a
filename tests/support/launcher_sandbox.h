// A headless home for black-box runs of the launcher: HOME, TMPDIR, the XDG folders and the
// Windows-style data folders all lie in one temporary folder, SDL uses dummy video and
// audio, and nothing of the test's own environment leaks in.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fl3test {

class LauncherSandbox {
public:
#ifdef FL3_BUILD_DIR
    LauncherSandbox() : LauncherSandbox(FL3_BUILD_DIR "/fl3launcher") {}
#endif
    explicit LauncherSandbox(const std::string& program);

    const std::filesystem::path& root() const { return dir.path(); }
    std::filesystem::path home() const { return dir / "home"; }
    std::filesystem::path temp() const { return dir / "tmp"; }
    std::filesystem::path config_home() const { return dir / "config"; } // roaming data
    std::filesystem::path data_home() const { return dir / "data"; }     // local data, SDL's preferences
    // The launcher's private temporary root inside `temp()`.
    std::filesystem::path temp_root() const;
    // Where SDL puts a game's preference folder: <data>/Ironmark/<name>.
    std::filesystem::path preference_folder(const std::string& game_name) const;

    // Copies the program with its assets folder into <root>/program, so that files beside it
    // ("portable.txt", games' programs) belong to this test alone; later runs start that copy.
    std::filesystem::path own_program_copy();
    const std::string& program() const { return program_path; }

    // The environment of every run; tests add or remove variables.
    std::map<std::string, std::string> env;

    Ran run(const std::vector<std::string>& args, bool terminal = false, int timeout_ms = 120000) const;

private:
    TempDir dir;
    std::string program_path;
};

} // namespace fl3test
