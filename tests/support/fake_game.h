// The fake game for tests: a copy of build/tests/fake_game placed where a game's program would be
// (for example "fl3.exe", the FL3 game's program in the built-in catalog, in a game folder), with
// its script, log and remembered version.
//
//   fl3test::FakeGame game(dir / "fl3");          // dir/fl3/fl3.exe, stamped "1.0.0"
//   game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"${version}\"}\n");
//   game.stamp("2.1.0");                          // the version stamp inside the program file
//   ... run the launcher's code against game.path() ...
//   game.runs()[0].args                           // {"--status", ...}
//
// The script language is described at the top of tests/support/programs/fake_game.cpp. In short:
// sections [status], [setup], [setup --TASK], [update] and [run] hold actions, one a line:
// print TEXT, print-crlf TEXT, put TEXT, error TEXT, sleep MS, hang, await PATH, exit CODE, crash,
// close-input, set-version V, touch PATH, remove PATH, spawn-helper PATH WHEN V, status-file TEXT, ready-file, await-text PATH TEXT, and on-cancel ACTION (run when
// "cancel" arrives on standard input; without such lines the game ignores it). A mode without a
// section gives a correct default answer. ${version}, ${to} and ${game} are replaced in texts.
//
// The script and log lie beside the program ("fl3.exe.script", "fl3.exe.script.log"),
// unless a FakeGameStateFolder keeps them elsewhere, so a game folder holds only the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fl3test {

// One run of a fake game as its log tells it.
struct FakeRun {
    int pid = 0;
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> input; // the lines it read on its standard input
};

// The built fake game program.
std::string fake_game_binary();

class FakeGame {
public:
    // Copies the fake game to folder/file_name (the folder is made), executable.
    explicit FakeGame(const std::filesystem::path& folder, const std::string& file_name = "fl3.exe");

    const std::string& path() const { return program; }
    std::string script_path() const;
    std::string log_path() const;

    // Writes the script (replacing any earlier one).
    void script(const std::string& text) const;
    // Rewrites the version stamp inside the program file; any bytes up to 63 (not checked, so
    // tests can stamp invalid versions too). An empty text leaves a marker with no version.
    void stamp(const std::string& version) const;
    // The version an update or helper left behind ("" when none did).
    std::string kept_version() const;
    // The runs logged so far, in the order they started.
    std::vector<FakeRun> runs() const;

private:
    std::string program;
};

// While it lives, every fake game keeps its script, log and version in `folder` (named after its
// program file name) instead of beside itself. Sets FL3_FAKE_GAME_DIR through the launcher's own
// environment (which the children it starts inherit) and puts back the earlier value.
class FakeGameStateFolder {
public:
    explicit FakeGameStateFolder(const std::filesystem::path& folder);
    ~FakeGameStateFolder();
    FakeGameStateFolder(const FakeGameStateFolder&) = delete;
    FakeGameStateFolder& operator=(const FakeGameStateFolder&) = delete;

private:
    std::optional<std::string> earlier;
};

} // namespace fl3test
