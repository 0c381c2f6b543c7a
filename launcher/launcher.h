// The launcher itself: one object, built by run_launcher on its stack, run once on the main thread
// and destroyed before run_launcher returns. All of the launcher's state lives here and only the
// main thread touches it; worker threads get records of their own (or shared ones) and never the
// Launcher. Its methods are spread over launcher/ (the run, the frame loop, input, pickers),
// screens/ (screens, items, presses, the page model) and operations/ (the game operations).
//
// The members are declared in the order that destruction relies on: they are destroyed in reverse
// after the destructor's own steps, so the job (work) is cancelled and joined only after the
// window, the UI and the sounds are gone, and the started-game slots release nothing.
#pragma once

#include <SDL3/SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "catalog/catalog_cache.h"
#include "catalog/run_games.h"
#include "common/detached.h"
#include "games/done.h"
#include "games/install_file.h"
#include "games/install_record.h"
#include "games/retire.h"
#include "games/setup_task.h"
#include "games/status_query.h"
#include "installed/removal_plan.h"
#include "launcher/launcher_options.h"
#include "launcher/launcher_ui.h"
#include "launcher/menu_sounds.h"
#include "launcher/pickers.h"
#include "launcher/ui_model.h"
#include "launcher/ui_text.h"
#include "launcher/work.h"
#include "net/game_verdict.h"
#include "net/launcher_verdict.h"
#include "net/release_notes.h"
#include "screens/game_card.h"
#include "screens/notes_layout.h"
#include "screens/screen_item.h"
#include "screens/staged_progress.h"
#include "selfupdate/counts.h"

namespace sdlfe {

// Per-game tables hold one entry for each possible run game.
inline constexpr int game_slots = upgrades::update::max_run_games;

template <typename T> using PerGame = std::array<T, game_slots>;

// Which copy of a game is in use.
enum CopyKind : std::int32_t {
    copy_none = 0,      // no copy: the game is not installed
    copy_given = 1,     // the program given at start ("beside this program")
    copy_installed = 2, // the copy the launcher installed
    copy_linked = 3,    // a copy installed another way, linked
};

// The question the confirm screen asks.
enum ConfirmKind : std::int32_t {
    confirm_none = 0,
    confirm_found_copy = 1,
    confirm_move_data = 2,
    confirm_old_copy = 3,
    confirm_vulkan = 4,
    confirm_file_failed = 6,
    confirm_where_to = 7,
    confirm_no_music = 8,
    confirm_needs = 9,
};

class Launcher {
public:
    // A started game's slot, one per game (game i in slot i). Destroying a slot frees its texts
    // only: the game keeps running.
    struct RunningGame {
        SDL_Process* process = nullptr; // null: the slot is empty
        std::string name;               // the game's name in every message
        std::string ready_file;         // passed with "--ready-file"; empty for quiet slots
        std::uint64_t started_ns = 0;
        bool first_frame_seen = false; // the ready file was seen (from the start for quiet slots)
        bool no_first_frame_reported = false;
        bool watched = false;           // inside the running AppImage: waited for at the launcher's end
        bool quiet = false;             // started without a ready file
        std::string said;               // the last line read from the ready status file
        double last_status_read = -1e9; // ms since the start when the status file was last read
        std::string output_log;         // a catalog game's output, else empty
        std::string game_log;           // "fl3.log" in the write folder the game was given, else empty
        std::filesystem::file_time_type started_file_time{};
    };

    // A status asked again on a detached thread; the thread and the Launcher share it, so it lives
    // as long as either needs it. ready is set last, when the answer is in.
    struct LaterAsk {
        std::atomic<bool> ready{false};
        DetachedMark alive; // counts the record while a detached thread may still hold it
        games::StatusAnswer answer;
        bool answered = false;
        std::string text;    // why there is no answer
        std::string program; // the program that was asked
    };

    // The games' releases check; its destructor joins the thread.
    struct ReleasesCheck {
        std::thread thread;
        std::atomic<bool> done{false};
        PerGame<upgrades::update::GameCheck> checks; // with each game's release notes
        ~ReleasesCheck()
        {
            if (thread.joinable())
                thread.join();
        }
    };

    // The launcher's own update check; its destructor joins the thread.
    struct SelfUpdateCheck {
        std::thread thread;
        std::atomic<bool> done{false};
        upgrades::update::Verdict verdict;
        ~SelfUpdateCheck()
        {
            if (thread.joinable())
                thread.join();
        }
    };

    enum UpdateAllState : std::int32_t {
        entry_not_started = 0,
        entry_waiting = 1,
        entry_at_work = 2,
        entry_done = 3,
        entry_skipped = 4,
        entry_failed = 5,
        entry_left_out = 6,
    };

    // One entry of the UPDATE ALL list; game -1 is the launcher itself.
    struct UpdateAllEntry {
        int game = -1;
        std::string name;
        std::string installed; // may be empty
        std::string offered;
        bool ticked = false;
        bool running = false; // its game runs, so it cannot be ticked
        UpdateAllState state = entry_not_started;
        std::string why; // shown after "skipped: " or "failed: "
    };

    // One queued usage count about the launcher itself.
    struct CountsNote {
        std::string kind;
        std::string from;
        std::string to;
        std::string source;
        std::string route;
    };

    // One copy that the main game's or the expansion's kit reported when asked with "--copies".
    struct ServedCopy {
        std::string copy;                 // its folder
        std::string data = "unknown";     // what game data it holds, as the kit words it
        bool in_use = false;              // the copy in use
        std::vector<std::string> missing; // the parts of the game files it lacks
    };

    // The main game's install as the launcher derived it.
    struct MainInstall {
        bool found = false;
        std::string folder;
        std::string version;
        std::string message;
        bool offered = false; // a copy was found by the game's search and is not set up yet
    };

    struct ExpansionInstall {
        std::string folder;  // the folder in use
        std::string offered; // a folder found and offered, not taken yet
    };

    struct ExpansionLacks {
        bool music = false;
        bool full_sounds = false;
    };

    // The usage count that the running install or update job sends when its result is handled:
    // kind "install", "update" or "file" (which sends nothing); empty when none is due.
    struct PendingCount {
        std::string kind;
        std::string from;
        std::string to;
    };

    struct FrameTimes {
        double draw_ms = 0;
        double present_ms = 0;
    };

    // The UPDATE ALL state. mode: 0 closed, 1 choosing, 2 running, 3 ended.
    struct UpdateAll {
        int mode = 0;
        std::vector<UpdateAllEntry> entries;
        int running_entry = -1;
        int last_tick = -1; // press id of the last toggled tick
        bool launcher_update_pressed = false;
        bool open_when_checked = false; // open the list once the checks are done
        bool auto_pressed = false;      // the automation pressed UPDATE ALL
        bool offline = false;           // the last releases check failed for every game
    };

    struct NeedsState {
        int game = -1;           // the game asked about
        std::vector<int> needed; // the games it needs
        bool ask = false;        // ask about the needs (else install the game)
    };

    struct NeedsChoice {
        bool run_flag = false;
        bool install_all = false; // the needs confirm offers INSTALL ALL (else INSTALL)
        int waiting_game = -1;    // a needs check waiting to run
        bool waiting_flag = false;
        PerGame<bool> flags{};
    };

    struct KitFiles {
        int game = -1; // the game whose kit described its game files
        bool flag = false;
        qxkit::SetupMessage description; // its "--describe" answer
    };

    // The start-up status queries' answers, written by the status threads (each into its own slot)
    // and taken over once each thread is joined.
    struct StatusIncoming {
        PerGame<games::StatusAnswer> answers;
        PerGame<bool> answered{};
        PerGame<std::string> texts;
    };

    struct GamesDir {
        std::string folder;                // the default games folder in use
        PerGame<std::string> configured;   // the "games_" key of fl3.cfg
        PerGame<std::string> family;       // the game's family-layout folder
        PerGame<std::string> family_notes; // why a game has none
    };

    struct WhereTo {
        int game = -1; // the game asked about
        std::string folder;
        bool flag = false;
    };

    // What the launcher knows of a game's copies; kind is a CopyKind.
    struct GameCopy {
        games::InstallRecord record;
        int kind = 0;
        std::string linked_program; // the linked copy's program; empty when none
        std::string linked_version;
    };

    struct CatalogFetch {
        std::thread thread;
        bool running = false;
        std::atomic<bool> done{false};
        std::atomic<bool> newer{false};
        bool catalog_waiting = false; // a newer fetched catalog waits to be put in use
        std::string catalog_wait_reason;
    };

    // The running job's last logged line: its detail, its time (ms) and whether the automated
    // CANCEL fired.
    struct JobLog {
        std::string detail;
        std::uint64_t at_ms = 0;
        bool cancel_fired = false;
    };

    struct PickedFile {
        std::string zip;
        bool automated = false;
    };

    struct Fl1Game {
        bool known = false; // game 2's program path is known
        std::string program;
        std::string files_folder;
    };

    // The picker: the answer shared with the dialog callback, then the request (main thread only).
    struct Picker {
        std::shared_ptr<PickerAnswer> answer = std::make_shared<PickerAnswer>();
        bool wanted = false;
        std::uint64_t asked_ns = 0;
        bool focus_logged = false;
        bool notice = false; // the next presented frame shows the notice; the dialog opens after it
        bool folder = false;
        bool link_copy = false;
        const SDL_DialogFileFilter* filters = nullptr;
        int filter_count = 0;
    };

    struct MainLacks {
        bool disc_flow = false;
        bool movie_flow = false;
        int disc_return_screen = 0; // the screen ADD FROM MY DISC was started from
        bool music = false;
        bool movies = false;
    };

    // The frame loop's done-once marks of the automation switches, and the games whose original
    // files were already tried without a press.
    struct AutomationMarks {
        bool update_all_pressed = false;
        bool press_done = false;
        bool install_file_pressed = false;
        bool game_install_started = false;
        PerGame<bool> original_tried{};
        bool original_unpressed = false; // original files are being fetched without a press
    };

    explicit Launcher(const LauncherOptions& launcher_options);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // ---- The run, the frame loop, input and pickers (launcher/) ----

    // The launcher's whole life: start-up, window, frame loop, end. Fills the choice.
    void run(LauncherChoice& out);
    // Builds the page model afresh and shows it, laying out twice when the scale changed.
    void draw();
    // Redraws while the platform's live resize holds the main thread.
    static bool SDLCALL event_watch(void* launcher, SDL_Event* event);
    // One step of keyboard and gamepad navigation: +1 next, -1 previous, 2 press, 3 back.
    void navigate(int step);
    // Writes the current screen at 854 x 480 as a BMP file; silent on failure.
    void screenshot(const std::string& path);
    // Records a file request with its purpose and file types.
    void ask_file(int purpose, const SDL_DialogFileFilter* filters, int count);
    // Records a folder request with its purpose.
    void ask_folder(int purpose);

    // The run's own steps (launcher/).
    bool start_up();       // false when the run ends before the frame loop
    void screenshot_run(); // draws one screen into the screenshot file
    void run_start_options();
    void frame();
    void end_run();
    void handle_event(SDL_Event& event);
    void play_hover();
    void perform_mouse_command();
    bool picker_frame(); // true while a picker is open: the rest of the frame waits
    void open_asked_picker();
    void take_releases_check();
    void take_self_update_check();
    void take_waiting_catalog();
    void follow_job_meter();
    void run_automation();
    void pace_frame(std::uint64_t draw_start_ns);
    void release_renderer();                         // the event watch, the UI and the renderer go, in that order
    bool later_asks_pending_unready() const;         // an asked-again status has not answered yet
    void show_named_screen(const std::string& name); // a screenshot run's screen by its name

    // ---- Screens, presses and the page model (screens/) ----

    void rebuild_items();
    ScreenItem& add_item(int id, const char* place, std::string label, std::string sub, bool enabled);
    void activate(int id);
    UiModel model();
    void show_vulkan_problem();
    void collect_main_game_notes();
    void expansion_notes(std::vector<std::string>& lines, own::Result* result);
    void remember_notes_shown();
    void fit_notes(NotesLayout& layout);
    void run_nav_words(const char* words);
    void open_game_page(int game);
    std::string& seen_version(const std::string& key);
    void save_seen();
    std::string job_line();
    bool lacks_game_files(int game);
    std::string needs_hint();
    std::string own_copy_folder(int game);
    void download_offer_text(std::string& text, int game);
    GameFilesNeed game_files_need(int game);
    void expansion_use_line(std::string& text);
    std::string using_main_game_text();
    std::vector<UiLine> page_release_notes(int game);

    // The screens' own parts (screens/): which game a screen is about, the builders of each
    // screen's items, the cards, the page rows, the presses by screen and the model's parts.
    int screen_about() const; // the game the current screen is about, -1 none
    int files_screen_game() const;
    bool game_running(int game) const;
    int build_main_items();
    void build_find_items();
    int build_confirm_items();
    void build_notes_items();
    void build_data_items();
    void build_copies_items();
    void build_page_items();
    void log_entries_once(const std::array<GameCard, game_slots>& cards);
    bool gets_card(const upgrades::update::CatalogGame& entry, int game, const GameCard& card);
    UiPanel card_panel(const upgrades::update::CatalogGame& entry, const GameCard& card, size_t position);
    void add_card_items(const GameCard& card, int game, size_t position);
    void fill_card(GameCard& card, int game);
    void own_game_card(GameCard& card, int game, const std::string& data_version, const std::string& folder,
                       bool found);
    void fl1_card(GameCard& card);
    void installed_card(GameCard& card, int game);
    void download_card(GameCard& card, int game);
    void add_update_ready_line(GameCard& card, int game);
    void apply_files_need(GameCard& card, int game);
    int add_confirm_trio(int id, const char* label);
    void add_page_row(const std::string& title, const std::string& text, const std::string& path);
    ScreenItem& add_row_button(int id, const char* label, const char* alt_label);
    std::vector<std::string> game_files_panel(int game);
    bool can_change_game_files(int game);
    void add_launcher_copy_row(const std::string& title);
    void add_linked_copy_row(const std::string& title, const std::string& words);
    void add_page_tabs();
    std::string files_hint(int game);
    bool notes_offer_disc() const;
    std::string usual_data_folder();
    void set_status(std::string text, bool good);
    void go_to(int next_screen);
    void press_on_page(int id);
    void press_fixed(int id);
    void press_back();
    void press_main_card();
    void press_expansion_card();
    void press_fl1_card();
    void press_install_found_copy();
    void press_download_where_to();
    void press_notes_ok();
    void press_pick_file();
    void press_update_launcher();
    void close_update_all();
    void start_old_copy_removal();
    void start_launcher_download();
    void plan_launcher_download(const upgrades::update::Release& release);
    std::string fit_lines(const std::string& text, int size, int width, int lines, const char* tag) const;
    // A game operation that a press or a screen calls, by name and with its game or argument, so
    // a test can stand a recording fake in for it (operation_fake); the answer is the operation's
    // own, or true for one that answers nothing.
    template <typename Call> bool operate(const char* operation, int argument, Call&& call)
    {
        if (operation_fake)
            return operation_fake(operation, argument);
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            call();
            return true;
        } else {
            return call();
        }
    }
    void model_main(UiModel& m);
    void model_work(UiModel& m);
    void model_notes(UiModel& m);
    void model_update(UiModel& m);
    void model_find(UiModel& m);
    void model_confirm(UiModel& m);
    void fit_confirm(UiModel& m);
    void model_game(UiModel& m);

    // ---- Game operations (operations/) ----

    // Status of the games.
    void locate_game(int game, bool relocate);
    void ask_status(int game);
    void ask_status_if_idle(int game); // unless its result was taken, a later ask is held or a reason stands
    void log_status(int game);
    // checking: the status line says "Checking " and the game's name until the answer is in.
    bool ask_later(int game, int press = 0, bool checking = false);
    void collect_later_asks(bool act);
    bool later_asks_pending() const;
    void locate_main_game();
    void locate_expansion();
    void note_expansion_lacks();
    std::string program_stamp(int game);
    bool relocate_removed_copy(int game);
    bool is_set_up(int game);
    bool setup_driven(int game, const std::string& folder);
    bool files_setup_driven();
    std::string install_folder(int game);
    std::string installed_version(int game);
    std::string games_folder(int game);
    std::string expansion_write_dir();
    std::string data_folder();
    std::string whats_new_folder();
    std::string& game_program(int game);               // the program that every run of the game uses
    bool carries_our_stamp(int game);                  // whether that program may be run at all
    std::vector<std::string> game_arguments(int game); // what follows "--status" and the other modes
    std::vector<std::string> with_arguments(int game); // "--with" and each needed game's folder
    std::string display_name(int game);
    void take_fl1_folder();                   // game 2's original files, from its answer
    std::string target_game_folder(int game); // where a new copy of the game goes
    std::string write_folder(int game);       // where the game's own Setup records its copy
    games::RepointFolder repoint(int game);   // re-points paths in its configuration files; false if any failed
    void retire_older_launcher_copy(int game);
    void link_copy(int game);

    // Checks, catalog and usage counts.
    void start_releases_check();
    void start_self_update_check();
    void take_self_update_verdict(upgrades::update::Verdict verdict);
    void save_release_notes(int game, const std::vector<upgrades::update::ReleaseNote>& notes);
    void update_offline_message();
    void update_summary();
    void build_update_notes();
    void check_for_updates();
    void refetch_catalog(const std::string& reason);
    void send_pending_counts(bool force);
    void send_counts(const own::CountsReport& report);
    bool counts_sending() const;   // a usage-count request has not ended yet
    bool releases_asked(int game); // whether the releases check asks the game
    // The update screen, its notes and its UPDATE press act on one verdict: the launcher update
    // held when the screen is shown. Whoever shows the screen, or presses UPDATE for UPDATE ALL,
    // renews it here first; open_update_screen also clears the status line.
    void renew_update_screen();
    void open_update_screen();

    // Jobs and their results. finish_work hands each kind to its own handling, owned by the
    // operation that starts that kind of job.
    void finish_work();
    void finish_served_job(int kind, const own::Result& result); // 1 to 4, and kinds nobody set
    void finish_data_move(const own::Result& result);            // 5
    void finish_old_copy_removal(const own::Result& result);     // 6
    void finish_self_update(const own::Result& result);          // 7
    void finish_install(const own::Result& result);              // 8
    void finish_file_check(const own::Result& result);           // 9
    void finish_uninstall(const own::Result& result);            // 10
    void finish_kit_job(int kind, const own::Result& result);    // 11, 12
    void finish_original_files(const own::Result& result);       // 13
    void finish_served_look(const own::Result& result);
    void finish_served_install(int kind, const own::Result& result);
    void finish_disc_add(const own::Result& result);
    void run_install_queue(); // installs the queued games while no job runs
    void take_installed_game(const games::Done& done);
    void log_download_plan(const std::string& title, const std::vector<StepPlan>& plan);
    StepPlan release_step(int game, const std::string& label);
    std::vector<StepPlan> needs_plan(int game);

    // Game operations started by presses and flows.
    // The one guard before a job starts: a job already held in `work`, running or ended and not
    // yet taken by finish_work, is left alone, and the status line says why. Every operation that
    // starts a job asks it first, before it changes anything the held job's end relies on.
    bool job_slot_free();
    // Puts a fresh Work of that kind in `work`; only after job_slot_free answered true.
    Work& new_work(int kind);
    void install_or_update(int game);
    void install_game_now(int game);
    void next_queued_install();
    bool check_needs(int game, bool get); // true when it took the press over
    void ask_where_to(int game);
    bool get_original(int game);
    void leave_out_original_steps(int game, const std::string& reason); // from the running job meter
    void show_game_files(int game);
    void open_kit_files(int game, bool start_afterwards);
    void find_copies_served(int game);
    void search();
    void set_game_files_target();
    // A copy that the main game's or the expansion's setup (or, with `kit`, a catalog game's kit)
    // found, shown on the found-copy question.
    void show_found_copy(const std::string& path, const std::string& message, bool kit);
    void after_kit_setup(const std::string& message); // a kit set the game files up
    std::vector<std::string> add_game_arguments(std::vector<std::string> arguments, int game);
    void picked(int purpose, const std::string& path);
    void pick_game_folder_for(const std::string& path);
    void check_picked_file(const std::string& path);
    void link_picked_copy(const std::string& path);
    void use_found_main_game(const std::string& folder, const std::string& version, const std::string& line);
    void use_found_expansion(const std::string& folder, const std::string& line);
    bool refuse_line_break(const std::string& folder); // true when it refused (status line set)
    void look_at_copy(const std::string& path);
    void kit_look(const std::string& path);
    void add_from_disc(const std::string& path);
    void kit_install();
    void served_work(int kind, const std::string& title, const std::vector<std::string>& arguments, int game);
    void install_file_go();
    void offer_program_update(int game, int press);
    void check_game_again(int game, int press);
    void play();
    void play_expansion();
    void start_game(int which);
    void start_catalog_game(int game, bool unchecked);
    void start_remake_game();
    void remake_too_old();
    void unlink(int game);
    void uninstall_go(bool with_game_files);
    void confirm_move(const std::string& target);
    void start_move();
    bool data_in_use();
    own::Job old_copy_removal_job(const std::string& old_folder, const std::string& current_folder,
                                  const std::string& usual_folder, const std::vector<std::string>& old_files);
    own::Job self_update_job(const upgrades::update::Release& release, const std::string& download_folder,
                             std::shared_ptr<std::string> program, std::shared_ptr<bool> from_mirror, Work* job);
    void build_update_all_list();
    int update_all_count();
    std::string update_all_entry_text(const UpdateAllEntry& entry);
    void plan_update_all();
    void step_update_all();
    void end_update_all_entry(bool ok, bool canceled, const std::string& message);
    bool update_candidate(int game);
    std::uint64_t update_all_size(const UpdateAllEntry& entry); // the entry's download in bytes
    void leave_out_update_step(const UpdateAllEntry& entry);

    // Started games.
    std::string offered_update_for_start(int game); // the tag passed as QX_UPDATE_AVAILABLE, or ""
    void record_quiet_game(int game, SDL_Process* process, const std::string& name);
    bool movies_pending();
    void convert_movies(std::function<void()> then);
    // Shows the notes when they changed since `stored` (kept under `key` in fl3.cfg); true when
    // the notes screen was opened.
    bool show_notes_once(const std::vector<std::string>& lines, std::string& stored, const std::string& key);
    void watch_started_games();
    void watch_running_game(RunningGame& slot, double elapsed_ms);
    void take_game_exit(int game, int code);
    void offer_game_files_after_exit(int game, bool quiet, bool failed, double seconds, const std::string& name);
    void wait_for_watched_game(int slot);
    bool any_game_running() const;
    bool closes_after_game() const { return close_after_game || options.play; }

    // ---- State, in declaration order ----

    std::vector<std::thread> count_threads; // one per usage-count request; joined by the destructor
    // How many of those requests are still under way; each thread lowers it when its request ends.
    std::shared_ptr<std::atomic<int>> counts_in_flight = std::make_shared<std::atomic<int>>(0);
    PendingCount pending_count;
    bool self_updating = false; // the running install job asks a linked copy to update itself
    std::vector<CountsNote> count_notes;
    bool press_on_nothing = false; // the current pointer gesture presses nothing on release
    bool items_changed = true;     // the items changed since the last draw
    LauncherOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    LauncherUi ui;
    Text title_text;
    Text body_text;
    int screen = screen_main;
    std::vector<ServedCopy> found_copies;
    std::vector<std::string> notes_lines;
    std::vector<ScreenItem> items;
    int hover = -1; // the item under the pointer
    int focus = -1; // the keyboard and gamepad focus
    int frames_drawn = 0;
    bool vsync_on = false;
    int frame_limit = 0; // quit by itself after this many frames; 0 never
    FrameTimes frame_times;
    MainInstall main_install;
    ExpansionInstall expansion_install;
    std::uint8_t files_game = 0; // the GAME FILES, notes and data screens: 0 main game, 1 expansion
    ExpansionLacks expansion_lacks;
    std::shared_ptr<upgrades::update::Verdict> update_offer; // the held launcher update, while one is offered
    // What the update screen shows and its UPDATE installs; see renew_update_screen.
    std::shared_ptr<upgrades::update::Verdict> update_screen_verdict;
    std::vector<std::string> update_notes;
    std::shared_ptr<std::string> update_text; // written by the launcher's own update job
    // The tag of the release the launcher's own update job installs, taken when it starts: the
    // offer and the update screen may hold a newer one by its end.
    std::string update_installing;
    std::shared_ptr<bool> update_from_mirror; // the update came from the second release home
    bool checking_updates = false;
    bool nav_late_done = false;
    UpdateAll update_all;
    std::string offline_message;
    upgrades::update::Verdict::State self_update_state = upgrades::update::Verdict::check_failed;
    std::string self_update_text = "Could not check for updates";
    std::vector<int> install_queue; // while not empty, the main screen starts nothing new
    NeedsState needs_state;
    PerGame<std::string> files_failure;
    bool files_on_card = false; // the running GET GAME FILES job shows on its card
    int job_card = -1;          // that card's index in panels
    PerGame<std::string> card_logged;
    NeedsChoice needs_choice;
    PerGame<std::string> program_paths; // of the games the options do not name
    KitFiles kit_files;
    PerGame<games::StatusAnswer> status;
    PerGame<bool> answered{};
    bool starting = false; // the start-up batch of status queries is under way
    PerGame<bool> asked{};
    PerGame<std::thread> status_threads;
    StatusIncoming status_incoming;
    PerGame<std::shared_ptr<LaterAsk>> later_asks;
    PerGame<std::string> status_text;              // why a game has no status
    PerGame<int> later_press{};                    // the press to run when the asked-again answer comes
    PerGame<bool> later_checking{};                // the status line says the game is being checked
    std::shared_ptr<qxkit::SetupMessage> kit_task; // the running served kit task's message
    bool ask_after_job = false;                    // ask a game's status again when the job ends
    int ask_after_game = -1;
    bool family_mode = false; // the games live in the family folder layout
    GamesDir games_dir;
    WhereTo where_to;
    std::string files_target; // where found or picked original game files are set up
    std::string kit_folder;
    PerGame<bool> program_known{}; // a program path was fixed before the game was located
    PerGame<bool> launcher_copy{}; // the game's games folder holds a copy the launcher installed
    PerGame<GameCopy> copies;
    int page_game = -1;
    bool page_flag = false;
    bool uninstall_confirm = false;
    bool uninstall_linked = false;
    bool uninstall_with_files = false; // the running uninstall also removes the game-files folder
    bool page_flag2 = false;
    PerGame<games::RemovalPlan> removal_plans;
    std::vector<UiPanel> page_rows;
    bool page_tab = false; // the page shows WHAT'S NEW (else SETTINGS)
    bool seen_loaded = false;
    PerGame<std::vector<upgrades::update::ReleaseNote>> release_notes;
    bool notes_loaded = false;               // the release-notes caches were read (once per launcher)
    std::map<std::string, std::string> seen; // "seen.txt": game key to the version last seen
    int files_return_page = -1;
    PerGame<upgrades::update::GameCheck> game_checks;
    std::unique_ptr<ReleasesCheck> releases_check;
    CatalogCache catalog_cache;
    bool check_run = false;
    CatalogFetch catalog_fetch;
    std::unique_ptr<StagedProgress> job_meter;
    JobLog job_log;
    std::uint64_t next_catalog_fetch = 0; // SDL ticks in ms; 0 none set
    std::unique_ptr<SelfUpdateCheck> self_update_check;
    std::shared_ptr<games::Done> install_done;
    std::shared_ptr<games::FileCheck> file_check;
    PickedFile picked_file;
    std::string expansion_data;
    std::vector<std::string> once_notes;
    std::array<std::string, 3> program_stamps;
    bool cards_logged = false;
    // The last kit_look's answer, kept until the next one.
    std::shared_ptr<qxkit::SetupMessage> kit_answer;
    PerGame<RunningGame> running;
    bool movies_asked = false;     // PLAY offered the movie conversion once this run
    bool close_after_game = false; // the run was started to play one game: quit when it ends
    PerGame<bool> deferred_update{};
    bool entries_logged = false;
    Fl1Game fl1_game;
    bool close_when_idle = false;
    std::vector<UiPanel> panels;
    std::string status_line;
    bool status_good = true;
    int vulkan_code = 0;
    std::unique_ptr<Work> work;
    Picker picker;
    std::string confirm_words;     // the confirm screen's question
    std::string looked_copy;       // the copy being looked at
    std::string found_name;        // a found copy: the game's name,
    std::string found_line;        // the line under it,
    std::string found_description; // and what the copy is
    std::string move_target;
    std::string old_data_folder;
    std::vector<std::string> old_data_files;
    std::shared_ptr<std::vector<std::string>> moved_files; // filled by the data-move job
    int confirm_kind = confirm_none;
    std::string confirm_automation;
    int original_game = -1; // the game whose files the running download job gets
    bool auto_install = false;
    bool auto_ok = false;
    bool pick_other = false;
    bool auto_play = false;
    bool notes_then_start = false;
    bool notes_of_expansion = false;
    bool own_files_screen = false;
    std::function<void()> continuation; // run after a finished job's texts are shown
    MainLacks main_lacks;
    // The frame loop's own state between frames.
    AutomationMarks marks;
    std::uint64_t run_start_ns = 0;
    bool event_watch_added = false;
    std::vector<std::string> mouse_script; // FL3_LAUNCHER_MOUSE commands not yet performed
    bool mouse_script_read = false;
    std::string shot_words;               // replaces the page model's words text when not empty (screenshot runs)
    std::vector<UiLine> whats_new_logged; // the WHAT'S NEW lines last logged, so a change is logged once
    // For tests only: stands in for every game operation that the screens call (see operate).
    std::function<bool(const char* operation, int argument)> operation_fake;
    LauncherChoice choice;
    bool quit = false;
    MenuSounds sounds;
};

// The expansion's usual data folder: "Jackal's Fen" beside the main game's usual folder when
// FL3_USUAL_FOLDER is set, else its own usual folder (worked out once).
std::string expansion_usual_folder();

} // namespace sdlfe
