#include "installed/removal_plan.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_process.h>
#include <SDL3/SDL_timer.h>

#include "common/ascii.h"
#include "common/log_line.h"
#include "common/process.h"
#include "common/process_properties.h"
#include "common/settings.h"
#include "games/program_file.h"
#include "kit/folder_paths.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/temp_root.h"

namespace sdlfe::games {

namespace fs = std::filesystem;

namespace {

// After the uninstaller ended, the program file may take a while to go (the uninstaller may hand
// the deletion to a copy of itself): 300 checks 100 ms apart.
constexpr int gone_checks = 300;
constexpr Uint32 gone_pause_ms = 100;

bool is_plain_file(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// An uninstaller of a Setup: "unins*.exe" in any letter case, with its ".dat" file beside it.
bool is_uninstaller(const fs::path& entry)
{
    const std::string name = lower_ascii(entry.filename().string());
    if (name.size() <= 4 || !name.starts_with("unins") || !name.ends_with(".exe"))
        return false;
    fs::path data = entry;
    data.replace_extension(".dat");
    return is_plain_file(data);
}

std::string newest_uninstaller(const fs::path& folder)
{
    fs::path best;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (is_uninstaller(it->path()) && (best.empty() || it->path() > best))
            best = it->path();
    return best.empty() ? std::string() : qxkit::path_text_or(best, "");
}

// Another game's program beside this one means one package: removing it would take that game too.
std::string package_game(const fs::path& folder, upgrades::update::Game game)
{
    for (int i = 0; i < upgrades::update::game_count(); ++i) {
        const upgrades::update::Game other = upgrades::update::as_game(i);
        if (other == game)
            continue;
        if (is_plain_file(folder / program_file_name(other)))
            return upgrades::update::game_names(other).name;
    }
    return {};
}

bool program_exists(const std::string& program)
{
    std::error_code ec;
    return fs::exists(fs::status(program, ec)) && !ec;
}

// Starts the uninstaller silently and waits for it; false when it did not start.
bool start_and_wait(const std::string& uninstaller)
{
    // It starts in the temporary folder: an uninstaller that deletes its own folder must not stand
    // in it, and what it leaves behind stays out of the launcher's folder. Without a temporary
    // folder it starts where the launcher is.
    std::string temporary, ignored;
    if (!qxkit::private_temp_root(temporary, ignored))
        temporary.clear();
    const ProcessProperties properties({uninstaller, "/SILENT", "/NORESTART"}, ChildInput::none, ChildOutput::none,
                                       temporary);
    if (properties.id() == 0)
        return false;
    SDL_Process* process = start_helper_process(properties.id());
    if (process == nullptr) {
        // Read on this thread, right away: SDL keeps its error text per thread, and the next call may replace it.
        log_linef("games: the uninstaller %s did not start: %s", uninstaller.c_str(), SDL_GetError());
        return false;
    }
    const Uint64 limit_ms =
        static_cast<Uint64>(static_cast<int>(setting(setting_index::windows_uninstaller_seconds))) * 1000;
    // Its exit code is not read: only the program file's disappearance counts.
    (void)wait_or_let_go(process, limit_ms);
    return true;
}

} // namespace

RemovalPlan removal_plan(const std::string& program, upgrades::update::Game game)
{
    RemovalPlan plan;
    if (program.empty() || qxkit::in_game_folder(program) || !is_plain_file(program))
        return plan;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(program, ec);
    if (ec)
        p = fs::absolute(program, ec);
    const fs::path d = p.parent_path();
    fs::path target;
    if (lower_ascii(qxkit::path_text_or(p, "")).ends_with(".appimage")) {
        plan.kind = RemovalPlan::delete_program;
        target = p;
    } else if (d.filename() == "MacOS" && d.parent_path().filename() == "Contents" &&
               lower_ascii(d.parent_path().parent_path().extension().string()) == ".app") {
        plan.kind = RemovalPlan::delete_program;
        target = d.parent_path().parent_path();
    } else {
        plan.path = newest_uninstaller(d);
        if (plan.path.empty()) {
            plan.why = "It is in a folder of its own: delete that yourself";
            return plan;
        }
        plan.kind = RemovalPlan::uninstaller;
        target = d;
    }
    const std::string target_text = qxkit::path_text_or(target, "");
    if (plan.kind == RemovalPlan::delete_program)
        plan.path = target_text;
    if (target != p) {
        const std::string other = package_game(d, game);
        if (!other.empty())
            return {RemovalPlan::keep, "", "It is in one package with " + other};
    }
    std::string own = qxkit::own_program_path();
    if (!own.empty()) {
        own = qxkit::path_text_or(fs::weakly_canonical(own, ec), own);
        if (own == target_text || own.compare(0, target_text.size() + 1, target_text + "/") == 0)
            return {RemovalPlan::keep, "", "It is in one package with this launcher"};
    }
    return plan;
}

bool run_uninstaller(const std::string& program, upgrades::update::Game game, const RemovalPlan& plan,
                     std::string& error)
{
    error.clear();
    const RemovalPlan now = removal_plan(program, game);
    if (now.kind == RemovalPlan::keep || now.kind != plan.kind || now.path != plan.path) {
        error = "it is not where it was";
        return false;
    }
    if (now.kind == RemovalPlan::delete_program) {
        // Deleting a program outright is only done for tests, into a folder they watch.
        const std::optional<std::string> trash = qxkit::env::get("FL3_LAUNCHER_TRASH");
        if (!trash) {
            error = "it is not a Windows program";
            return false;
        }
        std::string ignored;
        (void)qxkit::fileops::rename(
            now.path, qxkit::path_text_or(fs::path(*trash) / fs::path(now.path).filename(), ""), ignored);
    } else {
        if (!start_and_wait(now.path)) {
            error = "its uninstaller did not start";
            return false;
        }
        for (int check = 0; check < gone_checks && program_exists(program); ++check)
            SDL_Delay(gone_pause_ms);
    }
    if (program_exists(program)) {
        error = "it is still there: close the game and try again";
        return false;
    }
    return true;
}

} // namespace sdlfe::games
