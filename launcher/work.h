// The one background job of the launcher: a closure that runs on its own thread, reports its
// progress through a callback and returns a result. The main loop reads the progress and the
// meter's counters every frame and takes the result once the done flag is up; it never waits for
// the job except when it takes the result of a job that has ended, and when the Work is destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "games/done.h"

namespace sdlfe::own {

// What a job reports: a short stage text (a change of it is logged), the stage's progress from 0
// to 1 and a second line of detail.
struct Progress {
    std::string stage;
    double fraction = 0;
    std::string detail;
};

// What a job returns. message is the player's sentence and becomes the status line; detail goes
// to the log only; notes are further sentences appended to the status line; where is, for the
// games' own setup tasks, the folder where the kit says the game's files now are.
struct Result {
    bool ok = false;
    bool cancelled = false;
    std::string message;
    std::string detail;
    std::vector<std::string> notes;
    std::string where;
};

// The progress callback: answers false once the job is to stop (cancelled, or the launcher is
// closing); the job then cleans up and returns a Result with cancelled set.
using ProgressCallback = std::function<bool(const Progress&)>;
using Job = std::function<Result(const ProgressCallback&)>;

} // namespace sdlfe::own

namespace sdlfe {

// The job kinds: set by the operation that starts a job; the handling of a finished job acts by it.
enum JobKind : std::int32_t {
    job_none = 0,
    job_look_at_copy = 1,    // the game's own setup looks at a copy the player picked
    job_served_install = 2,  // the game's own setup installs it
    job_add_from_disc = 3,   // ADD FROM MY DISC
    job_convert_movies = 4,  // the movies are converted before PLAY
    job_move_data = 5,       // the player's data folder moves
    job_remove_old_copy = 6, // the old copy after a move is removed
    job_self_update = 7,     // the launcher's own update
    job_install = 8,         // a game's release, or a zip the player picked, is installed
    job_check_file = 9,      // a zip the player picked is checked
    job_uninstall = 10,      // a copy is uninstalled
    job_kit_look = 11,       // a catalog game's kit looks at a copy
    job_kit_install = 12,    // a catalog game's kit installs it
    job_original_files = 13, // the original game files are fetched and set up
};

// The fixed job titles; the others are a word and the game's name in capitals (job_title_for).
inline constexpr const char* job_title_look = "LOOKING AT YOUR GAME";
inline constexpr const char* job_title_add_from_disc = "ADDING FROM YOUR DISC";
inline constexpr const char* job_title_convert_movies = "CONVERTING THE MOVIES";
inline constexpr const char* job_title_move_data = "MOVING YOUR DATA";
inline constexpr const char* job_title_remove_old_copy = "REMOVING THE OLD COPY";
inline constexpr const char* job_title_self_update = "DOWNLOADING THE UPDATE";
inline constexpr const char* job_title_install_file = "INSTALLING FROM A FILE";
inline constexpr const char* job_title_check_file = "CHECKING THE FILE";
inline constexpr const char* job_title_original_files = "GETTING THE ORIGINAL GAME FILES";

// A title made of a word ("DOWNLOADING ", "UPDATING ", "INSTALLING ", "UNINSTALLING ") and the
// game's name with its ASCII letters in capitals.
std::string job_title_for(const std::string& word, const std::string& game_name);

class Work {
public:
    // The phases a game operation reports through the Meter.
    enum Phase : int { starting = 0, downloading = 1, checking = 2, setting_up = 3 };

    Work() = default;
    // Sets cancel and joins the job thread: a running job ends here. Main thread only.
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // Logs the title and starts the job on its thread. Once per Work, on the main thread. A job
    // that throws, or that no thread can be made for, ends with a failed result like any other.
    void start(std::string job_title, own::Job job);
    // Callbacks that write the phase and byte counters below; a job hands its address to the
    // game operation it calls. Valid while the Work lives.
    games::Meter meter();
    // Waits for an ended job's thread (done is set) and gives its result.
    own::Result take_result();
    // The latest progress, copied under the mutex.
    own::Progress progress_now();

    std::thread thread;
    std::mutex mutex;
    own::Progress progress; // under mutex
    own::Result result;     // under mutex; stored once, before done is set
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::string title;
    std::string download_step; // the job meter's step that received bytes advance; empty: none
    std::string setup_step;    // the job meter's step that the setting-up phase advances
    std::atomic<std::uint64_t> received{0};
    std::atomic<int> phase{starting};
    int kind = job_none;

private:
    bool report(const own::Progress& next);
    // Stores the job's result and then sets done, so a reader that sees done finds the result.
    void finish(own::Result outcome);
};

} // namespace sdlfe
