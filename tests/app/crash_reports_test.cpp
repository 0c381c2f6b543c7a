/*
 * Checks, each in a death-test child, what install_crash_handlers writes to standard error and how
 * the process ends. An uncaught exception leaving a thread is named, then ends with
 * aborted_exit_code. A raised SIGSEGV or SIGILL is reported with a code and an address, and the
 * process still dies by that signal. FL3_CRASH_TEST makes the install itself crash and end with
 * crash_test_exit_code. A last case checks that crash_box_mode turns down argument lists of the
 * wrong shape.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "app/crash_reports.h"
#include "support/scoped_env.h"

// Every case crashes in a child (a death test); boxes are off so nothing waits for a click.
class CrashReports : public testing::Test {
protected:
    // The threadsafe style runs each death test in a freshly started copy of the test program, so
    // the child's handlers and threads begin from nothing.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Given std::nullopt, so FL3_CRASH_TEST is absent unless a case calls set().
    fl3test::ScopedEnv crash_test{"FL3_CRASH_TEST", std::nullopt};
    fl3test::ScopedEnv watches{"FL3_LAUNCHER_WATCHES", std::nullopt};
};

// An exception that leaves a thread is never caught, on a worker as on the main thread.
template <typename Thrown> void throw_on_a_thread(Thrown thrown)
{
    // An exception escaping a std::thread's function calls std::terminate, so join never returns.
    std::thread([thrown] { throw thrown; }).join();
}

TEST_F(CrashReports, an_uncaught_exception_is_named_then_ends_as_an_abort)
{
    EXPECT_EXIT(
        {
            sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", false);
            throw_on_a_thread(std::runtime_error("the disk vanished"));
        },
        testing::ExitedWithCode(sdlfe::aborted_exit_code),
        "fl3launcher: uncaught exception: the disk vanished\nfl3launcher: crashed: aborted\n");
    // An int has no message, so nothing follows "uncaught exception: ", yet both lines still
    // appear.
    EXPECT_EXIT(
        {
            sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", false);
            throw_on_a_thread(42);
        },
        testing::ExitedWithCode(sdlfe::aborted_exit_code),
        "fl3launcher: uncaught exception: \nfl3launcher: crashed: aborted\n");
}

TEST_F(CrashReports, a_fault_is_reported_with_its_code_and_ends_as_the_fault)
{
    // The pattern has no anchors, so only the text up to the address is checked.
    EXPECT_EXIT(
        {
            sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", false);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "fl3launcher: crashed: exception 0xc0000005 at ");
    EXPECT_EXIT(
        {
            sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", false);
            std::raise(SIGILL);
        },
        testing::KilledBySignal(SIGILL), "fl3launcher: crashed: exception 0xc000001d at ");
}

TEST_F(CrashReports, the_crash_test_ends_with_70_whatever_the_crash)
{
    crash_test.set("abort");
    EXPECT_EXIT(sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", true),
                testing::ExitedWithCode(sdlfe::crash_test_exit_code), "^fl3launcher: crashed: aborted\n$");
    crash_test.set("1");
    EXPECT_EXIT(sdlfe::install_crash_handlers("fl3launcher", "/logs/fl3launcher.log", true),
                testing::ExitedWithCode(sdlfe::crash_test_exit_code),
                "^fl3launcher: crashed: exception 0xc0000005 at 0x[0-9a-f]+\n$");
}

TEST_F(CrashReports, a_long_program_name_is_cut_to_its_buffer)
{
    crash_test.set("abort");
    // A 100-character name comes out as 63 characters, so at most 63 of it reach the report.
    EXPECT_EXIT(sdlfe::install_crash_handlers(std::string(100, 'p'), "/logs/fl3launcher.log", false),
                testing::ExitedWithCode(sdlfe::crash_test_exit_code),
                "^" + std::string(63, 'p') + ": crashed: aborted\n$");
}

TEST(CrashBoxMode, is_taken_only_for_exactly_one_text_after_the_switch)
{
    char program[] = "fl3launcher", the_switch[] = "--crash-box", text[] = "text", more[] = "more";
    char* one_fewer[] = {program, the_switch, nullptr};
    char* one_more[] = {program, the_switch, text, more, nullptr};
    char* other[] = {program, text, the_switch, nullptr};
    EXPECT_FALSE(sdlfe::crash_box_mode(2, one_fewer));
    EXPECT_FALSE(sdlfe::crash_box_mode(4, one_more));
    EXPECT_FALSE(sdlfe::crash_box_mode(3, other));
}
