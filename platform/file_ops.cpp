// The test hook of the file-operations layer and the writes made of other operations alone; the
// operations themselves are in the per-system file.
#include "platform/file_ops.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace qxkit::fileops {

namespace {

std::mutex hook_mutex;
Hook current_hook;
// Read relaxed by before() so that a call made with no hook set skips the lock; the hook itself is
// checked again under the lock, since it can be removed between the two.
std::atomic<bool> hook_set{false};
std::atomic<int> counted{0};
std::atomic<bool> no_flushes{false};
std::mutex look_mutex;
LookHook current_look_hook;
std::atomic<bool> look_hook_set{false};

} // namespace

void set_hook(Hook hook)
{
    std::lock_guard lock(hook_mutex);
    current_hook = std::move(hook);
    // Indices restart at 1 here, so stop_at(3) stops the third call made after this one.
    counted = 0;
    hook_set = static_cast<bool>(current_hook);
}

int calls_counted() { return counted.load(); }

void skip_flushes(bool skip) { no_flushes = skip; }

bool flushes_skipped() { return no_flushes.load(std::memory_order_relaxed); }

Hook stop_at(int k)
{
    return [k](const Call& call) { return call.index == k ? Act{Act::stop} : Act{}; };
}

Hook fail_at(int k, int error_number)
{
    return [k, error_number](const Call& call) { return call.index == k ? Act{Act::fail, error_number} : Act{}; };
}

Hook fail_op_from(Op op, int k, int error_number)
{
    // Shared by every copy of the returned function, so copies count together. With k = 2, the
    // first call of `op` goes on and the second and every later one fail.
    auto seen = std::make_shared<int>(0);
    return [op, k, error_number, seen](const Call& call) {
        if (call.op != op)
            return Act{};
        return ++*seen >= k ? Act{Act::fail, error_number} : Act{};
    };
}

bool before(Op op, std::string_view path, std::string& error, std::string_view other)
{
    if (!hook_set.load(std::memory_order_relaxed))
        return true;
    Act act;
    {
        std::lock_guard lock(hook_mutex);
        if (!current_hook)
            return true;
        // Counted under the lock, so concurrent calls each get a distinct index.
        Call call{op, std::string(path), std::string(other), ++counted};
        act = current_hook(call);
    }
    // _Exit ends the process at once and runs no destructors or exit handlers, much as a crash
    // would.
    if (act.kind == Act::stop)
        std::_Exit(stopped_exit_code);
    if (act.kind == Act::fail) {
        error = error_text(act.error_number != 0 ? act.error_number : EIO);
        return false;
    }
    return true;
}

void set_look_hook(LookHook hook)
{
    std::lock_guard lock(look_mutex);
    current_look_hook = std::move(hook);
    look_hook_set = static_cast<bool>(current_look_hook);
}

int look_failure(const std::string& path)
{
    // With no look hook set, the look goes on as usual without taking the lock.
    if (!look_hook_set.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard lock(look_mutex);
    return current_look_hook ? current_look_hook(path) : 0;
}

bool replace_file(const std::string& path, const std::string& part, std::string_view bytes, std::string& error,
                  unsigned mode)
{
    Writer writer;
    // Flushed at close, so the bytes are on disk before the rename gives them the name `path`.
    if (!writer.open(part, error, mode) || !writer.write(bytes.data(), bytes.size(), error) ||
        !writer.close(error, true))
        return false;
    if (!rename(part, path, error)) {
        // Past the hook: a clean-up that a test's refusing hook could block would leave `part` behind.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return false;
    }
    // A bare file name has an empty parent path; its folder is then flushed as ".".
    std::string folder = std::filesystem::path(path).parent_path().string();
    return sync_file(path, error) && sync_folder(folder.empty() ? "." : folder, error);
}

std::string error_text(int error_number) { return std::generic_category().message(error_number); }

} // namespace qxkit::fileops
