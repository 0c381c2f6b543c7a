/*
 * Tests Work, which runs one job on its own thread. start takes a title and a job that reports
 * progress through a callback. take_result returns the job's result, after which done reads true.
 * Setting cancel makes the next report return false, and dropping a Work cancels its job and waits
 * for it. Gate holds a job at a known point, so the test thread and the job meet in a fixed order.
 * Standard output is captured to check the lines Work logs for its title and for each new stage.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

#include "launcher/work.h"
#include "support/unprivileged.h"

namespace {

// A gate the test opens to let a job go on; the job waits at it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // open stays true once set, so a wait that starts after let_go returns at once.
    bool open = false;
    void let_go()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups and a let_go that came before this wait.
        changed.wait(lock, [this] { return open; });
    }
};

} // namespace

TEST(Work, a_stage_is_logged_once_and_the_result_is_there_when_done_shows)
{
    testing::internal::CaptureStdout();
    {
        sdlfe::Work work;
        work.start("MOVING YOUR DATA", [](const sdlfe::own::ProgressCallback& report) {
            // Five reports with the same stage give a single stage line, and the change to a new
            // stage gives the second one.
            for (int i = 0; i < 5; ++i)
                (void)report({"Copying your files", i / 5.0, "file " + std::to_string(i)});
            (void)report({"Checking the copy", 0.5, ""});
            sdlfe::own::Result result;
            result.ok = true;
            result.message = "Moved.";
            return result;
        });
        const sdlfe::own::Result result = work.take_result();
        EXPECT_TRUE(work.done.load());
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, "Moved.");
        // progress_now keeps the job's last report.
        EXPECT_EQ(work.progress_now().stage, "Checking the copy");
    }
    // Flushing makes sure everything written to stdout reaches the capture before it is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fl3: launcher: work: MOVING YOUR DATA\n"
                                                      "fl3: launcher: work stage: Copying your files\n"
                                                      "fl3: launcher: work stage: Checking the copy\n");
}

TEST(Work, cancel_makes_the_next_report_answer_false_and_dropping_the_work_waits_for_the_job)
{
    Gate reported;
    Gate cancelled;
    bool second_answer = true;
    bool returned = false;
    {
        sdlfe::Work work;
        work.start("DOWNLOADING FERROLANCE 3", [&](const sdlfe::own::ProgressCallback& report) {
            // The first report comes before the test sets cancel, so it returns true. The job then
            // lets the test go and waits until cancel has been stored.
            const bool first = report({"Downloading", 0.1, ""});
            reported.let_go();
            cancelled.wait();
            second_answer = report({"Downloading", 0.2, ""});
            returned = first;
            sdlfe::own::Result result;
            result.cancelled = !second_answer;
            return result;
        });
        // Without the gates, the cancel could land before the first report and make that report
        // return false.
        reported.wait();
        work.cancel.store(true);
        cancelled.let_go();
        // The destructor joins the job, which has by then seen the cancel.
    }
    EXPECT_TRUE(returned);
    EXPECT_FALSE(second_answer);
}

TEST(Work, dropping_a_running_work_cancels_it)
{
    Gate started;
    bool saw_cancel = false;
    {
        sdlfe::Work work;
        work.start("UPDATING", [&](const sdlfe::own::ProgressCallback& report) {
            started.let_go();
            // Only a cancel ends this loop, so if dropping the Work did not cancel the job, the
            // join at the end of the block would never return.
            while (report({"Waiting", 0, ""})) {}
            saw_cancel = true;
            return sdlfe::own::Result{};
        });
        started.wait();
    }
    EXPECT_TRUE(saw_cancel);
}

TEST(Work, the_meter_writes_the_phase_and_bytes_and_a_silent_job_stays_starting)
{
    sdlfe::Work silent;
    silent.start("A", [](const sdlfe::own::ProgressCallback&) { return sdlfe::own::Result{}; });
    (void)silent.take_result();
    // A job that never reports leaves the phase at starting.
    EXPECT_EQ(silent.phase.load(), sdlfe::Work::starting);

    sdlfe::Work work;
    // A meter works without any job started: bytes_received stores the count and moves the phase
    // to downloading, and checking and setting_up each move the phase in turn.
    sdlfe::games::Meter meter = work.meter();
    meter.bytes_received(1234);
    EXPECT_EQ(work.received.load(), 1234u);
    EXPECT_EQ(work.phase.load(), sdlfe::Work::downloading);
    meter.checking();
    EXPECT_EQ(work.phase.load(), sdlfe::Work::checking);
    meter.setting_up();
    EXPECT_EQ(work.phase.load(), sdlfe::Work::setting_up);
}

TEST(Work, titles_put_the_game_name_in_capitals)
{
    // The name is put in capitals and appended to the prefix as it stands.
    EXPECT_EQ(sdlfe::job_title_for("UNINSTALLING ", "Jackal's Fen"), "UNINSTALLING JACKAL'S FEN");
}

// A job that throws ends like any failed job: a result with a plain reason, done set, and the
// launcher goes on.
TEST(Work, a_job_that_throws_ends_as_a_failed_result)
{
    struct Row {
        const char* label;
        std::function<void()> fail;
        std::string detail;
    };
    // A standard exception's message becomes the detail, while any other thrown value gets a fixed
    // detail.
    const Row rows[] = {
        {"a standard exception", [] { throw std::runtime_error("the disk went away"); }, "the disk went away"},
        {"anything else", [] { throw 7; }, "not a standard exception"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        sdlfe::Work work;
        testing::internal::CaptureStdout();
        work.start("INSTALLING FROM A FILE", [&](const sdlfe::own::ProgressCallback& report) {
            (void)report({"Unpacking", 0.5, ""});
            row.fail();
            return sdlfe::own::Result{};
        });
        const sdlfe::own::Result result = work.take_result();
        (void)testing::internal::GetCapturedStdout();
        EXPECT_TRUE(work.done.load());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.message, "The job stopped on an unexpected error.");
        EXPECT_EQ(result.detail, row.detail);
    }
}

// When no thread can be made for a job, the Work holds a failed result with done set, so the
// main loop takes it like any other end. The child gives up root (which no process limit binds)
// and may then make no thread at all.
TEST(Work, a_job_that_gets_no_thread_ends_as_a_failed_result)
{
    // without_new_threads runs the lambda in a child that can make no thread and returns the
    // string it builds. That string encodes done, whether the job ran, ok, the message and whether
    // there was a detail, so one comparison checks all five.
    const std::string answer = fl3test::without_new_threads({}, [] {
        bool ran = false;
        sdlfe::Work work;
        work.start("DOWNLOADING FERROLANCE 3", [&ran](const sdlfe::own::ProgressCallback&) {
            ran = true;
            return sdlfe::own::Result{};
        });
        const sdlfe::own::Result result = work.take_result();
        return std::string(work.done.load() ? "done" : "not done") + (ran ? ", ran" : "") + (result.ok ? ", ok" : "") +
               " | " + result.message + " | " + (result.detail.empty() ? "no detail" : "a detail");
    });
    // The job never ran and the result is not ok, yet done is set and a detail is present.
    EXPECT_EQ(answer, "done | The job could not start: no thread could be made for it. | a detail");
}
