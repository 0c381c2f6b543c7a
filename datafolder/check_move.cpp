// Whether a data folder may move to a target, and how much it carries: checked before the player
// confirms and again when the move starts.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "datafolder/move.h"
#include "datafolder/move_target.h"
#include "datafolder/repoint.h"
#include "platform/write_probe.h"

namespace fs = std::filesystem;

namespace qxkit::data_folder {

namespace {

constexpr std::uint64_t room_margin = 16777216; // 16 MiB above the data's own size

std::mutex free_space_mutex;
FreeSpaceQuery free_space_for_tests;

// The bytes available to this user on the folder's drive; false when they cannot be read.
bool free_space(const fs::path& folder, std::uint64_t& free)
{
    {
        std::lock_guard lock(free_space_mutex);
        if (free_space_for_tests)
            return free_space_for_tests(folder.string(), free);
    }
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    free = ec ? 0 : space.available;
    return !ec;
}

// Any error reading the status counts as not there.
bool exists_quietly(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::status(path, ec)) && !ec;
}

bool has_high_bytes(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

// The target itself or the nearest folder above it that exists; empty when none does.
fs::path nearest_existing(const fs::path& target)
{
    fs::path path = target;
    while (!path.empty() && !exists_quietly(path)) {
        if (path.parent_path() == path)
            break;
        path = path.parent_path();
    }
    return exists_quietly(path) ? path : fs::path();
}

} // namespace

void set_free_space_for_tests(FreeSpaceQuery query)
{
    std::lock_guard lock(free_space_mutex);
    free_space_for_tests = std::move(query);
}

MovePlan check_move(const std::string& data_folder, const std::string& target, const std::string& usual,
                    const Game& game)
{
    MovePlan plan;
    const bool is_usual = same_folder(target, usual);
    if (same_folder(target, data_folder)) {
        plan.problem = "Your data is already in that folder.";
        return plan;
    }
    if (game.plain_names && !is_usual && has_high_bytes(target)) {
        plan.problem = "On this version of Windows the folder's name must use plain English letters: " + target;
        return plan;
    }
    // Compared as written, and as the file system resolves both (links followed for the parts that
    // exist), so that neither folder holds the other whichever way either is written. A folder the
    // file system cannot resolve is not taken for one outside the other.
    std::error_code resolve_error;
    const std::string real_data = fs::weakly_canonical(fs::path(data_folder), resolve_error).string();
    if (resolve_error) {
        plan.problem = "Cannot read " + data_folder + ": " + resolve_error.message();
        return plan;
    }
    const std::string real_target = fs::weakly_canonical(fs::path(target), resolve_error).string();
    if (resolve_error) {
        plan.problem = "That folder cannot be reached: " + target;
        return plan;
    }
    if (is_within(target, data_folder) || is_within(real_target, real_data)) {
        plan.problem = "That folder is inside your data folder. Pick one outside it.";
        return plan;
    }
    if (is_within(data_folder, target) || is_within(real_data, real_target)) {
        plan.problem = "Your data folder is inside that folder. Pick another.";
        return plan;
    }
    const fs::path target_path(target);
    std::error_code ec;
    const bool target_exists = exists_quietly(target_path);
    if (target_exists && !fs::is_directory(target_path, ec)) {
        plan.problem = "That is a file, not a folder: " + target;
        return plan;
    }
    if (target_exists && holds_data(target) && !exists_quietly(target_path / copying_name)) {
        plan.problem =
            is_usual ? "The usual folder still holds an older copy of your data. Remove what is in it first: " + target
                     : "That folder already holds files: " + target + ". Pick an empty one.";
        return plan;
    }
    std::uint64_t bytes = 0;
    std::vector<std::string> files = inventory(data_folder, bytes, plan.problem);
    if (!plan.problem.empty())
        return plan;
    plan.bytes = bytes;
    plan.files = static_cast<std::int32_t>(files.size());
    const fs::path nearest = nearest_existing(target_path);
    if (nearest.empty() || !fs::is_directory(nearest, ec)) {
        plan.problem = "That folder cannot be reached: " + target;
        return plan;
    }
    if (!free_space(nearest, plan.free)) {
        plan.problem = "That folder cannot be reached: " + target;
        return plan;
    }
    if (plan.free < plan.bytes + room_margin) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Not enough room there: your data needs %.1f GB, and that drive has %.1f GB free.",
                      static_cast<double>(plan.bytes + room_margin) / 1e9, static_cast<double>(plan.free) / 1e9);
        plan.problem = text;
        return plan;
    }
    if (!probe_write(nearest.string(), probe_name, "x"))
        plan.problem = "That folder cannot be written to: " + nearest.string();
    return plan;
}

} // namespace qxkit::data_folder
