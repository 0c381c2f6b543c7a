#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "app/log_file.h"
#include "app/log_tee.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// An attempt that fails with `error` until try `succeed_at` (0: never), counting the waits.
struct Script {
    int succeed_at = 0;
    int error = 32;
    std::vector<int> tries;
    int waits = 0;
};

sdlfe::TryOutcome run(Script& script, bool enabled, int count)
{
    return sdlfe::try_repeatedly(
        enabled, count,
        [&](int i) {
            script.tries.push_back(i);
            return i == script.succeed_at ? 0 : script.error;
        },
        [&] { ++script.waits; });
}

// Reads a pipe until its writers are gone, and closes it.
std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// The process's open descriptors and what each one is, in one text.
std::string open_descriptors()
{
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return "unknown";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == std::to_string(dirfd(dir)))
            continue;
        char target[4096];
        const ssize_t size = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target);
        list += name + "=" + std::string(target, size > 0 ? static_cast<std::size_t>(size) : 0) + " ";
    }
    closedir(dir);
    return list;
}

} // namespace

TEST(LogFile, tries_until_success_and_waits_only_between_tries)
{
    const struct {
        const char* label;
        bool enabled;
        int count, succeed_at;
        bool succeeded, gave_up;
        int tries, error, waits;
    } rows[] = {
        {"nothing to move", false, 5, 1, false, false, 0, 0, 0},
        {"first try", true, 5, 1, true, false, 1, 0, 0},
        {"third try", true, 5, 3, true, false, 3, 0, 2},
        {"all five fail", true, 5, 0, false, true, 5, 32, 4},
        {"count 0 means one try", true, 0, 0, false, true, 1, 32, 0},
        {"count 1 means one try", true, 1, 0, false, true, 1, 32, 0},
        {"after a restart", true, 20, 0, false, true, 20, 32, 19},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Script script;
        script.succeed_at = row.succeed_at;
        sdlfe::TryOutcome outcome = run(script, row.enabled, row.count);
        EXPECT_EQ(outcome.enabled, row.enabled);
        EXPECT_EQ(outcome.succeeded, row.succeeded);
        EXPECT_EQ(outcome.gave_up, row.gave_up);
        EXPECT_EQ(outcome.tries, row.tries);
        EXPECT_EQ(outcome.error, row.error);
        EXPECT_EQ(script.waits, row.waits);
        EXPECT_EQ(static_cast<int>(script.tries.size()), row.enabled ? row.tries : 0);
    }
}

TEST(LogFile, the_note_names_the_error_and_the_tries)
{
    sdlfe::TryOutcome outcome;
    EXPECT_EQ(sdlfe::log_move_note(outcome, "fl3launcher.old.log"), "");
    outcome.gave_up = true;
    outcome.error = 32;
    outcome.tries = 5;
    EXPECT_EQ(sdlfe::log_move_note(outcome, "fl3launcher.old.log"),
              "fl3: the last start's log could not be moved to fl3launcher.old.log (error 32 after 5 tries): it "
              "is kept above, and this start's lines follow it");
    outcome.tries = 1;
    EXPECT_NE(sdlfe::log_move_note(outcome, "x").find("(error 32 after 1 try)"), std::string::npos);
}

// The tee replaces the process's own standard streams, so it runs in a child whose streams are
// pipes the test reads as "the console".
TEST(LogTee, copies_both_streams_to_the_console_and_the_log_and_keeps_the_old_log)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "fl3launcher.log", "last run\n");
    fl3test::write_file(dir / "fl3launcher.old.log", "the run before\n");
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        sdlfe::LogTee tee;
        if (!tee.start(dir.str(), "fl3launcher"))
            _exit(1);
        // Each line in one write, as the launcher's log writer does: the two streams reach the log
        // through two readers, so a line written in pieces (printf of a bare line becomes puts, which
        // writes the line end on its own) may have the other stream's line land between its pieces.
        const auto say = [](int fd, std::string_view line) {
            if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(2);
        };
        say(STDOUT_FILENO, "to standard output\n");
        say(STDERR_FILENO, "to standard error\n");
        // A child started meanwhile may keep a copy of the pipe open; stopping must not wait for it.
        int held = dup(STDOUT_FILENO);
        tee.stop();
        say(STDOUT_FILENO, "after the tee\n");
        close(held);
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    std::string console_out = drain(out[0]);
    std::string console_err = drain(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(console_out, "to standard output\nafter the tee\n");
    EXPECT_EQ(console_err, "to standard error\n");
    std::string log = fl3test::read_file(dir / "fl3launcher.log");
    EXPECT_NE(log.find("to standard output\n"), std::string::npos);
    EXPECT_NE(log.find("to standard error\n"), std::string::npos);
    EXPECT_EQ(log.find("after the tee"), std::string::npos);
    EXPECT_EQ(fl3test::read_file(dir / "fl3launcher.old.log"), "last run\n");
}

// Without a thread to copy them, the streams stay as they were: the console gets everything, no
// descriptor of a half-made tee stays open, and the program goes on.
TEST(LogTee, without_a_thread_the_streams_stay_as_they_were)
{
    fl3test::TempDir dir;
    const std::string answer = fl3test::without_new_threads(dir.path(), [&] {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return std::string("no pipes");
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[1]);
        close(err[1]);
        const std::string before = open_descriptors();
        sdlfe::LogTee tee;
        const bool started = tee.start(dir.str(), "fl3launcher");
        const std::string after = open_descriptors();
        (void)!write(STDOUT_FILENO, "to the console\n", 15);
        (void)!write(STDERR_FILENO, "errors too\n", 11);
        tee.stop();
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        return std::string(started ? "started" : "not started") + " | " +
               (before == "unknown" ? "descriptors unknown"
                : after == before   ? "descriptors as before"
                                    : "descriptors " + before + "became " + after) +
               " | " + drain(out[0]) + drain(err[0]) + " | log: " + fl3test::read_file(dir / "fl3launcher.log");
    });
    EXPECT_EQ(answer, "not started | descriptors as before | to the console\nerrors too\n | log: ");
}

TEST(LogTee, a_log_that_cannot_be_opened_changes_nothing)
{
    fl3test::TempDir dir;
    sdlfe::LogTee tee;
    EXPECT_FALSE(tee.start((dir / "missing").string(), "fl3launcher"));
    tee.stop();
}
