#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_timer.h>

#include "common/closing.h"
#include "common/process.h"
#include "common/process_properties.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace {

const std::string script = FL3_TEST_BIN_DIR "/child_script";

std::vector<std::string> steps(std::initializer_list<std::string> list)
{
    std::vector<std::string> args{script};
    args.insert(args.end(), list);
    return args;
}

// Starts the script through start_process with its standard output piped to us (and its
// standard input too when asked), and the environment holder made the way game starts make it.
struct Started {
    SDL_Process* process = nullptr;
    ~Started() { SDL_DestroyProcess(process); }
};

Started start_piped(const std::vector<std::string>& args, const std::string& update_text, bool pipe_input = false)
{
    sdlfe::ProcessProperties properties(args, pipe_input ? sdlfe::ChildInput::piped : sdlfe::ChildInput::none,
                                        sdlfe::ChildOutput::piped);
    Started started;
    sdlfe::ChildEnvironment environment = sdlfe::child_environment(properties.id(), update_text);
    started.process = sdlfe::start_process(properties.id());
    return started;
}

std::string read_all(SDL_Process* process)
{
    std::size_t size = 0;
    void* data = SDL_ReadProcess(process, &size, nullptr);
    std::string text(static_cast<const char*>(data), size);
    SDL_free(data);
    return text;
}

} // namespace

TEST(CapturedRun, collects_output_and_reports_how_the_program_ended)
{
    using sdlfe::CapturedState;
    struct Row {
        const char* label;
        std::vector<std::string> args;
        int seconds;
        int result;
        CapturedState state;
        std::string output; // after the "before|" that every run starts with
    };
    // Runs that end by themselves get a limit they never meet; the ones to be killed sleep far
    // longer than their limit, so "killed" and the missing "never" show the limit worked.
    const int ample = 120;
    const Row rows[] = {
        {"output and error joined", steps({"out:one ", "err:two ", "out:three"}), ample, 0, CapturedState::ended,
         "one two three"},
        {"its own exit code", steps({"out:x", "exit:3"}), ample, 3, CapturedState::ended, "x"},
        {"a crash is negative, not -1", steps({"crash"}), ample, -SIGSEGV, CapturedState::ended, ""},
        {"no standard input", steps({"echo-stdin", "out:done"}), ample, 0, CapturedState::ended, "done"},
        {"output written just before the end", steps({"sleep:100", "out:late"}), ample, 0, CapturedState::ended,
         "late"},
        {"more than a pipe holds", steps({"bytes:300000"}), ample, 0, CapturedState::ended, std::string(300000, 'x')},
        {"time limit of zero", steps({"sleep:600000", "out:never"}), 0, -1, CapturedState::killed, ""},
        {"time limit runs out", steps({"out:started", "sleep:600000", "out:never"}), 1, -1, CapturedState::killed,
         "started"},
        {"missing program", {"/nonexistent/program"}, ample, -1, CapturedState::not_started, ""},
        {"no arguments", {}, ample, -1, CapturedState::not_started, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string output = "before|";
        CapturedState state = CapturedState::ended;
        EXPECT_EQ(sdlfe::run_captured(row.args, row.seconds, output, &state), row.result);
        EXPECT_EQ(state, row.state);
        EXPECT_EQ(output, "before|" + row.output);
    }
}

TEST(CapturedRun, keeps_at_most_16_mib_of_output)
{
    std::string output;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sdlfe::run_captured(steps({"bytes:17000000"}), 600, output), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: process: " + script + " printed 16 MiB or more: the rest was not kept\n");
    EXPECT_EQ(output.size(), 16u << 20);
}

TEST(CapturedRun, stops_when_the_launcher_closes_only_when_asked)
{
    sdlfe::set_closing(false);
    fl3test::TempDir dir;
    const std::string started = (dir / "started").string();
    // The flag is set once the child runs. Without the stop the child would end by itself long
    // before the time limit, and the run would count as ended.
    std::thread closer([&] {
        EXPECT_TRUE(fl3test::wait_until([&] { return std::filesystem::exists(started); }));
        sdlfe::set_closing(true);
    });
    std::string output;
    sdlfe::CapturedState state{};
    EXPECT_EQ(sdlfe::run_captured(steps({"pid-to:" + started, "sleep:60000", "out:never"}), 600, output, &state,
                                  sdlfe::StopOnClose::yes),
              -1);
    EXPECT_EQ(state, sdlfe::CapturedState::killed);
    EXPECT_EQ(output, "");
    closer.join();

    // A run that is not tied to the launcher's life finishes although the flag is set.
    ASSERT_TRUE(sdlfe::is_closing());
    EXPECT_EQ(sdlfe::run_captured(steps({"sleep:100", "exit:7"}), 120, output, &state, sdlfe::StopOnClose::no), 7);
    EXPECT_EQ(state, sdlfe::CapturedState::ended);
    sdlfe::set_closing(false);
}

TEST(CapturedRun, runs_from_many_threads_at_once_keep_their_own_output)
{
    std::vector<std::thread> threads;
    std::vector<std::string> outputs(8);
    std::vector<int> results(8, -100);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &outputs, &results] {
            for (int run = 0; run < 4; ++run)
                results[t] = sdlfe::run_captured(steps({"out:" + std::to_string(t) + ";"}), 120, outputs[t]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t) {
        const std::string one = std::to_string(t) + ";";
        EXPECT_EQ(outputs[t], one + one + one + one);
        EXPECT_EQ(results[t], 0);
    }
}

TEST(ChildEnvironment, passes_the_update_text_on_top_of_the_launchers_environment)
{
    ASSERT_TRUE(qxkit::env::set("FL3_PROCESS_TEST_VALUE", "set just before"));
    ASSERT_TRUE(qxkit::env::set("QX_UPDATE_AVAILABLE", "stale"));
    const auto args = steps({"env:FL3_PROCESS_TEST_VALUE", "env:QX_UPDATE_AVAILABLE"});

    // No update text: no environment of its own, the launcher's is inherited as it is.
    {
        SDL_PropertiesID properties = SDL_CreateProperties();
        EXPECT_TRUE(sdlfe::child_environment(properties, "").empty());
        EXPECT_FALSE(SDL_HasProperty(properties, SDL_PROP_PROCESS_CREATE_ENVIRONMENT_POINTER));
        SDL_DestroyProperties(properties);
        Started started = start_piped(args, "");
        ASSERT_NE(started.process, nullptr) << SDL_GetError();
        EXPECT_EQ(read_all(started.process), "FL3_PROCESS_TEST_VALUE=set just before\nQX_UPDATE_AVAILABLE=stale\n");
    }
    // An update text replaces any value the launcher had and keeps everything else.
    {
        Started started = start_piped(args, "v1.2.3");
        ASSERT_NE(started.process, nullptr) << SDL_GetError();
        EXPECT_EQ(read_all(started.process), "FL3_PROCESS_TEST_VALUE=set just before\nQX_UPDATE_AVAILABLE=v1.2.3\n");
    }
    // The launcher's own environment is left as it was.
    EXPECT_EQ(qxkit::env::get_or_empty("QX_UPDATE_AVAILABLE"), "stale");
    (void)qxkit::env::unset("FL3_PROCESS_TEST_VALUE");
    (void)qxkit::env::unset("QX_UPDATE_AVAILABLE");
}

TEST(ChildProcess, exit_codes_read_as_signed_numbers)
{
    struct Row {
        const char* label;
        std::vector<std::string> args;
        int code;
    };
    const Row rows[] = {
        {"clean", steps({}), 0},
        {"error code", steps({"exit:93"}), 93},
        {"crash", steps({"crash"}), -SIGSEGV},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        sdlfe::ProcessProperties properties(row.args, sdlfe::ChildInput::none, sdlfe::ChildOutput::none);
        SDL_Process* process = sdlfe::start_helper_process(properties.id());
        ASSERT_NE(process, nullptr) << SDL_GetError();
        EXPECT_EQ(sdlfe::wait_for_exit(process), row.code);
        int code = 12345;
        EXPECT_TRUE(sdlfe::process_ended(process, code));
        EXPECT_EQ(code, row.code);
        SDL_DestroyProcess(process);
    }
    int code = 0;
    EXPECT_FALSE(sdlfe::process_ended(nullptr, code));
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(sdlfe::allow_foreground(nullptr));
}

// A child may start in a folder of its own. The launcher's working folder stays where it was, since
// other threads resolve relative paths against it meanwhile, and a file the system cannot run fails
// at its creation, with the reason, rather than being read as commands by a shell.
TEST(ChildProcess, starts_in_the_folder_asked_and_leaves_the_launchers_own)
{
    namespace fs = std::filesystem;
    fl3test::TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    fs::create_directories(folder / "there");
    const fs::path text = folder / "text.exe";
    fl3test::write_file(text, "touch '" + (folder / "made").string() + "'\n");
    fs::permissions(text, fs::perms::owner_all);
    const std::string launchers = fs::current_path().string();
    struct Row {
        const char* label;
        std::vector<std::string> args;
        std::string folder;
        std::string child_says; // empty: it must not start
        std::string log;        // what the start logged
    };
    const Row rows[] = {
        {"in the folder asked", steps({"cwd"}), (folder / "there").string(), (folder / "there").string() + "\n", ""},
        {"no folder: where the launcher is", steps({"cwd"}), "", launchers + "\n", ""},
        {"a folder that cannot be entered: where the launcher is, and the log says why", steps({"cwd"}),
         (folder / "missing").string(), launchers + "\n",
         "fl3: launcher: process: " + script + ": its folder was not used: cannot enter " +
             (folder / "missing").string() + " (No such file or directory)\n"},
        {"a text file without #! does not start", {text.string()}, (folder / "there").string(), "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SDL_ClearError();
        sdlfe::ProcessProperties properties(row.args, sdlfe::ChildInput::none, sdlfe::ChildOutput::piped, row.folder);
        testing::internal::CaptureStdout();
        SDL_Process* process = sdlfe::start_helper_process(properties.id());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.log);
        if (row.child_says.empty()) {
            EXPECT_EQ(process, nullptr);
            // SDL's reason, which it keeps per thread, reaches the caller.
            EXPECT_NE(std::string(SDL_GetError()).find("Exec format error"), std::string::npos) << SDL_GetError();
        } else {
            ASSERT_NE(process, nullptr) << SDL_GetError();
            EXPECT_EQ(read_all(process), row.child_says);
            EXPECT_EQ(sdlfe::wait_for_exit(process), 0);
        }
        if (process != nullptr) {
            (void)sdlfe::wait_for_exit(process);
            SDL_DestroyProcess(process);
        }
        EXPECT_EQ(fs::current_path().string(), launchers);
    }
    EXPECT_FALSE(fs::exists(folder / "made"));
}

TEST(ChildProcess, a_child_that_closed_its_input_does_not_end_the_launcher)
{
    // Starting any child, even one without pipes, puts the launcher's SIGPIPE to ignored.
    std::signal(SIGPIPE, SIG_DFL);
    ASSERT_TRUE(sdlfe::start_detached(script, {}));
    struct sigaction action {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);

    fl3test::TempDir dir;
    const std::string written = (dir / "written").string();
    Started started = start_piped(steps({"close-stdin", "out:closed;", "wait-file:" + written, "out:alive"}), "",
                                  /*pipe_input=*/true);
    ASSERT_NE(started.process, nullptr) << SDL_GetError();
    // The child says when its input is closed; the write comes after that and before it ends.
    SDL_IOStream* output = SDL_GetProcessOutput(started.process);
    std::string said;
    EXPECT_TRUE(fl3test::wait_until([&] {
        char buffer[64];
        said.append(buffer, SDL_ReadIO(output, buffer, sizeof buffer));
        return said == "closed;";
    })) << said;
    SDL_IOStream* input = SDL_GetProcessInput(started.process);
    ASSERT_NE(input, nullptr);
    const std::string cancel = "cancel\n";
    EXPECT_EQ(SDL_WriteIO(input, cancel.data(), cancel.size()), 0u);
    fl3test::write_file(written, "");
    EXPECT_EQ(read_all(started.process), "alive");
}

TEST(ChildProcess, the_launchers_open_files_are_kept_out_of_children)
{
    // A file opened the careless way, as a library might.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(fd, 2);
    EXPECT_GE(sdlfe::stop_handle_inheritance(), 1);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(sdlfe::stop_handle_inheritance(), 0);

    // A file opened after the sweep is swept again by the next start.
    const int late = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(late, 2);
    std::string output;
    EXPECT_EQ(sdlfe::run_captured(steps({"fd:" + std::to_string(late)}), 10, output), 0);
    EXPECT_EQ(output, "fd " + std::to_string(late) + " closed\n");
    EXPECT_NE(fcntl(late, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    ::close(late);
}

// A helper that outlives its wait (an uninstaller that hands the removal on and lingers, or hangs)
// is let go rather than freed: its end is still collected, so it never stays a zombie under the
// launcher. One that ends in time is simply given up.
TEST(ChildProcess, a_helper_that_outlives_its_wait_is_still_collected)
{
    fl3test::TempDir dir;
    const std::string pid_file = (dir / "pid").string();
    const std::string go = (dir / "go").string();
    sdlfe::ProcessProperties lingering(steps({"pid-to:" + pid_file, "wait-file:" + go}), sdlfe::ChildInput::none,
                                       sdlfe::ChildOutput::none);
    SDL_Process* process = sdlfe::start_helper_process(lingering.id());
    ASSERT_NE(process, nullptr) << SDL_GetError();
    ASSERT_TRUE(fl3test::wait_until([&] { return std::filesystem::exists(pid_file); })) << "the helper did not run";
    const std::string pid = fl3test::read_file(pid_file);
    EXPECT_FALSE(sdlfe::wait_or_let_go(process, 100));
    fl3test::write_file(go, "");
    EXPECT_TRUE(fl3test::wait_until([&] { return !std::filesystem::exists("/proc/" + pid); }))
        << "process " << pid << " stays a zombie";

    sdlfe::ProcessProperties quick(steps({}), sdlfe::ChildInput::none, sdlfe::ChildOutput::none);
    process = sdlfe::start_helper_process(quick.id());
    ASSERT_NE(process, nullptr) << SDL_GetError();
    EXPECT_TRUE(sdlfe::wait_or_let_go(process, 60000));
}

TEST(DetachedStart, the_program_runs_on_and_nothing_of_it_is_left)
{
    fl3test::TempDir dir;
    const std::string pid_file = (dir / "pid").string();
    ASSERT_TRUE(sdlfe::start_detached(script, {"sleep:100", "pid-to:" + pid_file}));

    ASSERT_TRUE(fl3test::wait_until([&] { return std::filesystem::exists(pid_file); }))
        << "the detached program did not run";
    const std::string pid = fl3test::read_file(pid_file);
    // Once it has ended, its exit is collected: no zombie stays behind under the launcher.
    EXPECT_TRUE(fl3test::wait_until([&] { return !std::filesystem::exists("/proc/" + pid); }))
        << "process " << pid << " was left behind";

    EXPECT_FALSE(sdlfe::start_detached("/nonexistent/program", {}));
}

TEST(ChildEnvironment, the_watch_variable_reaches_only_the_started_child)
{
    const auto args = steps({"env:FL3_LAUNCHER_WATCHES", "env:QX_UPDATE_AVAILABLE"});
    auto started_with = [&](sdlfe::GameWatch watch, const std::string& update_text) {
        sdlfe::ProcessProperties properties(args, sdlfe::ChildInput::none, sdlfe::ChildOutput::piped);
        sdlfe::ChildEnvironment environment = sdlfe::child_environment(properties.id(), update_text, watch);
        Started started;
        started.process = sdlfe::start_process(properties.id());
        EXPECT_NE(started.process, nullptr) << SDL_GetError();
        return started.process ? read_all(started.process) : std::string();
    };
    struct Row {
        const char* label;
        std::optional<std::string> launchers; // FL3_LAUNCHER_WATCHES in the launcher's own environment
        sdlfe::GameWatch watch;
        std::string update_text;
        std::string child_hears;
    };
    const Row rows[] = {
        {"a watched game is told", std::nullopt, sdlfe::GameWatch::watched, "",
         "FL3_LAUNCHER_WATCHES=1\nQX_UPDATE_AVAILABLE unset\n"},
        {"an inherited value does not reach an unwatched game", "1", sdlfe::GameWatch::not_watched, "",
         "FL3_LAUNCHER_WATCHES unset\nQX_UPDATE_AVAILABLE unset\n"},
        {"both together", "0", sdlfe::GameWatch::watched, "v2",
         "FL3_LAUNCHER_WATCHES=1\nQX_UPDATE_AVAILABLE=v2\n"},
        {"other starts inherit the launcher's value", "7", sdlfe::GameWatch::as_launcher, "",
         "FL3_LAUNCHER_WATCHES=7\nQX_UPDATE_AVAILABLE unset\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.launchers)
            ASSERT_TRUE(qxkit::env::set("FL3_LAUNCHER_WATCHES", *row.launchers));
        else
            ASSERT_TRUE(qxkit::env::unset("FL3_LAUNCHER_WATCHES"));
        EXPECT_EQ(started_with(row.watch, row.update_text), row.child_hears);
        // The launcher's own environment is never changed by a start.
        EXPECT_EQ(qxkit::env::get("FL3_LAUNCHER_WATCHES"), row.launchers);
    }
    (void)qxkit::env::unset("FL3_LAUNCHER_WATCHES");
}
