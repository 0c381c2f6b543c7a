// Stand-in bodies of the screens' part of the Launcher and of the job meter, so the window, the
// loop and the operations can be built and run before the screens land. The screens' owner
// deletes each body here as the real one lands in screens/.
#include <cstdio>

#include "common/log_line.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"
#include "screens/progress_texts.h"

namespace sdlfe {

const char* screen_name(int screen)
{
    static const char* const names[] = {"main", "find", "confirm", "work", "notes", "data", "update", "copies", "game"};
    return screen >= 0 && screen < 9 ? names[screen] : "";
}

StagedProgress::StagedProgress(std::string meter_title, std::vector<StepPlan> plan) : title(std::move(meter_title))
{
    for (StepPlan& p : plan)
        steps.push_back({std::move(p.name), std::move(p.label), p.expected, p.by_fraction});
}

StagedProgress::Step* StagedProgress::find(const std::string& name)
{
    for (Step& step : steps)
        if (step.name == name)
            return step.left_out ? nullptr : &step;
    return nullptr;
}

const StagedProgress::Step* StagedProgress::find(const std::string& name) const
{
    return const_cast<StagedProgress*>(this)->find(name);
}

bool StagedProgress::has_step(const std::string& name) const { return find(name) != nullptr; }

void StagedProgress::set_bytes(const std::string& name, std::uint64_t bytes, double t)
{
    if (Step* step = find(name))
        step->done = bytes;
    add_sample(t);
}

void StagedProgress::set_stage(const std::string& name, const std::string& text, double fraction, double t)
{
    if (Step* step = find(name))
        step->fraction = fraction;
    stage_text = text;
    add_sample(t);
}

void StagedProgress::leave_out(const std::string& name, const std::string& why)
{
    if (Step* step = find(name)) {
        step->left_out = true;
        note = why;
    }
}

void StagedProgress::finish_step(const std::string& name)
{
    if (Step* step = find(name))
        step->finished = true;
}

std::uint64_t StagedProgress::bytes_done() const
{
    std::uint64_t sum = 0;
    for (const Step& step : steps)
        if (!step.left_out)
            sum += step.done;
    return sum;
}

std::uint64_t StagedProgress::bytes_total() const
{
    std::uint64_t sum = 0;
    for (const Step& step : steps)
        if (!step.left_out)
            sum += step.expected;
    return sum;
}

ProgressLine StagedProgress::line(double) const
{
    ProgressLine out;
    const std::uint64_t total = bytes_total();
    out.fraction = total > 0 ? static_cast<double>(bytes_done()) / static_cast<double>(total) : 0;
    out.text = title;
    out.detail = stage_text.empty() ? note : stage_text;
    return out;
}

void StagedProgress::add_sample(double t) { samples.push_back({t, bytes_done()}); }

ScreenItem& Launcher::add_item(int id, const char* place, std::string label, std::string sub, bool enabled)
{
    ScreenItem& item = items.emplace_back();
    item.id = id;
    item.place = place;
    item.label = std::move(label);
    item.sub = std::move(sub);
    item.enabled = enabled;
    return item;
}

// Only QUIT on the main screen and BACK elsewhere (CANCEL on the work screen) until the screens'
// builders land.
void Launcher::rebuild_items()
{
    items.clear();
    items_changed = true;
    if (sounds.enabled && !sounds.tried)
        sounds.open(catalog_cache.assets);
    if (screen == screen_main)
        add_item(3, "row", "QUIT", "", true);
    else if (screen == screen_work)
        add_item(31, "foot", "CANCEL", "", true);
    else
        add_item(12, "foot", "BACK", "", true);
    std::string names;
    for (const ScreenItem& item : items) {
        if (!names.empty())
            names += ", ";
        names += item.shown_label();
    }
    log_linef("screen %s: %s", screen_name(screen), names.c_str());
    hover = -1;
    focus = -1;
    press_on_nothing = false;
}

void Launcher::activate(int id)
{
    sounds.play(MenuSounds::click);
    if (id == 3) {
        quit = true;
    } else if (id == 31) {
        if (work)
            work->cancel.store(true);
    } else if (id == 130) {
        status_line = "Pick a game's download: a .zip on Windows, a .dmg on the Mac, an .AppImage on Linux.";
        status_good = true;
        ask_file(pick_download, download_filters, 1);
    } else if (id == 12) {
        screen = screen_main;
        rebuild_items();
    }
}

UiModel Launcher::model()
{
    UiModel m;
    m.screen = screen_name(screen);
    m.status = status_line;
    m.status_kind = status_line.empty() ? "" : (status_good ? "good" : "bad");
    m.words = screen == screen_confirm ? confirm_words : shot_words;
    if (work) {
        const own::Progress progress = work->progress_now();
        m.heading = work->title;
        m.stage = progress.stage;
        m.message = progress.detail;
        m.fraction = static_cast<float>(progress.fraction);
    }
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const ScreenItem& item = items[static_cast<size_t>(i)];
        UiButton button;
        button.index = i;
        button.label = item.label;
        button.sub = item.sub;
        button.style = item.style;
        button.enabled = item.enabled;
        button.sub_keep = item.sub_keep;
        button.state = item.state;
        m.place_buttons[item.place].push_back(button);
    }
    return m;
}

void Launcher::show_vulkan_problem()
{
    confirm_words = vulkan_message(vulkan_code);
    confirm_kind = confirm_vulkan;
    log_linef("%s", confirm_words.c_str());
    screen = screen_confirm;
    rebuild_items();
}

void Launcher::collect_main_game_notes() {}

void Launcher::expansion_notes(std::vector<std::string>& lines, own::Result* result)
{
    lines.clear();
    if (result)
        *result = own::Result{};
}

void Launcher::remember_notes_shown() {}

void Launcher::fit_notes(NotesLayout& layout) { layout = NotesLayout{}; }

void Launcher::run_nav_words(const char*) {}

void Launcher::open_game_page(int game)
{
    page_game = game;
    screen = screen_game;
    rebuild_items();
}

std::string& Launcher::seen_version(const std::string& key) { return seen[key]; }

void Launcher::save_seen() {}

std::string Launcher::job_line() { return "Getting its game files"; }

bool Launcher::lacks_game_files(int) { return false; }

std::string Launcher::needs_hint() { return ""; }

std::string Launcher::own_copy_folder(int) { return ""; }

void Launcher::download_offer_text(std::string& text, int) { text.clear(); }

} // namespace sdlfe

namespace sdlfe {

std::string size_text(std::uint64_t bytes)
{
    const double mb = static_cast<double>(bytes) / 1e6;
    char text[48];
    std::snprintf(text, sizeof text, mb < 10 ? "%.1f MB" : "%.0f MB", mb);
    return text;
}

std::string speed_text(double) { return ""; }

std::string time_left_text(double) { return ""; }

} // namespace sdlfe
