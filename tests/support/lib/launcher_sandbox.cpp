#include "support/launcher_sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fl3test {

namespace {

// The discard port: nothing listens there, so a connection is refused at once.
const char* const closed_proxy = "http://127.0.0.1:9";

} // namespace

LauncherSandbox::LauncherSandbox(const std::string& program) : program_path(program)
{
    for (const char* name : {"home", "tmp", "config", "data", "cache", "state"})
        fs::create_directories(dir / name);
    env = {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home().string()},
        {"TMPDIR", temp().string()},
        {"XDG_CONFIG_HOME", config_home().string()},
        {"XDG_DATA_HOME", data_home().string()},
        {"XDG_CACHE_HOME", (dir / "cache").string()},
        {"XDG_STATE_HOME", (dir / "state").string()},
        {"APPDATA", config_home().string()},
        {"LOCALAPPDATA", data_home().string()},
        // The software renderer of the dummy driver starts in a fraction of the time (and memory)
        // an offscreen OpenGL context takes; tests that want a real window set their own driver.
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        // A run ends by itself after its first frame unless a test asks for more (or removes it).
        {"FL3_LAUNCHER_FRAMES", "1"},
        // An ordinary run asks its release homes and catalog addresses: every request that is not
        // for a local test server goes to a closed local port, so no run reaches the internet.
        {"http_proxy", closed_proxy},
        {"https_proxy", closed_proxy},
        {"HTTPS_PROXY", closed_proxy},
        {"ALL_PROXY", closed_proxy},
        {"no_proxy", "127.0.0.1,localhost"},
    };
}

fs::path LauncherSandbox::temp_root() const { return temp() / ("fl3-" + std::to_string(getuid())); }

fs::path LauncherSandbox::preference_folder(const std::string& game_name) const
{
    return data_home() / "Ironmark" / game_name;
}

fs::path LauncherSandbox::own_program_copy()
{
    fs::path folder = dir / "program";
    fs::path built(program_path);
    std::error_code ec;
    fs::create_directories(folder / "assets", ec);
    fs::copy_file(built, folder / built.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec)
        ADD_FAILURE() << "cannot copy " << built << ": " << ec.message();
    fs::path assets = built.parent_path() / "assets" / "launcher";
    if (fs::is_directory(assets))
        fs::copy(assets, folder / "assets" / "launcher", fs::copy_options::recursive, ec);
    program_path = (folder / built.filename()).string();
    return folder;
}

Ran LauncherSandbox::run(const std::vector<std::string>& args, bool terminal, int timeout_ms) const
{
    Run request;
    request.program = program_path;
    request.args = args;
    request.env = env;
    request.working_dir = root().string();
    request.terminal = terminal;
    request.timeout_ms = timeout_ms;
    return run_program(request);
}

} // namespace fl3test
