// The page model: the Launcher's state turned, on every draw, into the UiModel the UI shows. This
// file holds the steps every screen shares and the main, work, notes, data, update and copies
// screens; page_model_questions.cpp holds GAME FILES, the confirm screen and the game page.
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "common/version.h"
#include "launcher/launcher.h"
#include "launcher/text_fit.h"
#include "net/versions.h"

namespace sdlfe {

namespace {

// Texts already reported as cut, so each is logged once per run and place.
std::set<std::string>& reported_cuts()
{
    // A function-local static, so the set lives for the whole run.
    static std::set<std::string> keys;
    return keys;
}

// SDL_GetTicks counts milliseconds, so 1500 becomes 1.5.
double seconds_now() { return static_cast<double>(SDL_GetTicks()) / 1000.0; }

float held_fraction(double fraction)
{
    // NaN fails every comparison, so it is caught before std::clamp and becomes 0.
    if (std::isnan(fraction))
        return 0;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

} // namespace

// Clamps text to a line count at the given size, wrapped slightly narrower than width, and logs
// each cut once per tag and text.
std::string Launcher::fit_lines(const std::string& text, int size, int width, int lines, const char* tag) const
{
    // For example, a width of 480 wraps at 460.
    const int wrap_width = width * 24 / 25;
    // Zero or negative line counts still allow one line.
    const int limit = lines < 2 ? 1 : lines;
    bool cut = false;
    std::string fitted = clamp_lines(
        text, limit, wrap_width, [&](const std::string& t) { return ui.text_width(t, size, false); }, &cut);
    // insert reports true only the first time, so a repeated cut is not logged again.
    if (cut && reported_cuts().insert(std::string(tag) + "\n" + text).second)
        log_linef("cut to fit (%s): %s", tag, text.c_str());
    return fitted;
}

// Builds the UiModel fresh on each call. Shared buttons, rows and panels come first, then the
// screen's own model, then per-screen fitting, which must come last to see the final texts.
UiModel Launcher::model()
{
    UiModel m;
    m.screen = screen_name(screen);
    for (size_t k = 0; k < items.size(); ++k) {
        const ScreenItem& item = items[k];
        UiButton button;
        button.index = static_cast<int32_t>(k);
        button.label = item.label;
        button.sub = item.sub;
        button.style = item.style;
        button.enabled = item.enabled;
        button.sub_keep = item.sub_keep;
        button.state = item.state;
        // Buttons are grouped by place in items order, and index keeps the position in items so a
        // click maps back to its item.
        m.place_buttons[item.place].push_back(std::move(button));
    }
    m.rows = page_rows;
    for (UiPanel& row : m.rows)
        for (UiLine& line : row.lines)
            line.text = body_text.fit(line.text, 12, 386, static_cast<size_t>(std::max(line.keep, 0)));
    m.panels = panels;
    // The offline message shows only when there are no panels.
    if (m.panels.empty())
        m.empty = offline_message;
    m.status = status_line;
    m.status_kind = status_good ? "good" : "bad";

    if (screen == screen_main) {
        // While work runs on a card with files, that card's first line shows job_line; the index
        // checks stop a stale job_card from reading past the panels.
        if (files_on_card && work && job_card >= 0 && static_cast<size_t>(job_card) < m.panels.size() &&
            !m.panels[static_cast<size_t>(job_card)].lines.empty())
            m.panels[static_cast<size_t>(job_card)].lines[0].text = body_text.fit(job_line(), 12, 392, 0);
        // Focus takes precedence over hover, and a hinted item's hint replaces the status.
        const int hinted = focus >= 0 ? focus : hover;
        if (hinted >= 0 && static_cast<size_t>(hinted) < items.size() &&
            !items[static_cast<size_t>(hinted)].hint.empty()) {
            m.status = items[static_cast<size_t>(hinted)].hint;
            m.status_kind = "bad";
        }
    }
    const int about = screen_about();
    if (about >= 0 && about < upgrades::update::game_count()) {
        m.game = upgrades::update::catalog_game(upgrades::update::as_game(about)).heading;
        m.heading_kind = "with";
    }
    m.heading = "IRONMARK";
    m.head = screen == screen_main ? "main" : "launcher";

    switch (screen) {
    case screen_main:
        model_main(m);
        break;
    case screen_work:
        model_work(m);
        break;
    case screen_notes:
        model_notes(m);
        break;
    case screen_data:
        m.words = "Your settings, pilots, saved games and converted movies are in:";
        m.path = title_text.fit(files_game == 1 ? expansion_write_dir() : options.write_dir, 14, 480, 0);
        break;
    case screen_update:
        model_update(m);
        break;
    case screen_copies:
        m.title = files_game == 1 ? "JACKAL'S FEN ON THIS COMPUTER" : "FERROLANCE 3 ON THIS COMPUTER";
        m.words = "Pick the copy to use: it is copied into the game's folder, with its music and movies.";
        break;
    case screen_find:
        model_find(m);
        break;
    case screen_confirm:
        model_confirm(m);
        break;
    case screen_game:
        model_game(m);
        break;
    default:
        break;
    }
    // shot_words replace the words after every screen model, so the fitting below applies to them
    // too.
    if (!shot_words.empty())
        m.words = shot_words;

    switch (screen) {
    case screen_main:
        // The main status gets 690 minus the heading's width at size 30.
        m.status = fit_lines(m.status, 12, 690 - title_text.width(m.heading, 30), 3, "top");
        break;
    case screen_work:
        m.stage = fit_lines(m.stage, 13, 640, 1, "work");
        m.message = fit_lines(m.message, 10, 640, 5, "work part");
        break;
    case screen_data: {
        const auto plates = m.place_buttons.find("plates");
        // Two or more plates buttons select the "two" variant, which limits the status to one
        // line.
        if (plates != m.place_buttons.end() && plates->second.size() > 1)
            m.variant = "two";
        m.status = fit_lines(m.status, 13, 480, m.variant == "two" ? 1 : 2, "data");
        break;
    }
    case screen_find:
        // Four lines, not three: in the condensed bold faces this system has (wider than the narrow
        // face the paragraph was written for) its last sentence, the promise that the player's disc
        // and copies are left untouched, needs a fourth line, and the screen has room below it.
        m.words = fit_lines(m.words, 13, 480, 4, "find words");
        m.status = fit_lines(m.status, 13, 480, 2, "find");
        break;
    case screen_confirm:
        fit_confirm(m);
        break;
    default:
        break;
    }
    if (picker.notice)
        m.picker = picker.folder ? "Opening the folder picker..." : "Opening the file picker...";
    return m;
}

void Launcher::model_main(UiModel& m)
{
    // Adding 1 drops the first character of launcher_version.
    m.package = std::string("Ironmark launcher ") + (launcher_version + 1);
    switch (update_all.mode) {
    case 1:
        m.variant = "updates";
        m.title = "UPDATE ALL?";
        m.text = "Untick any you want to leave for now.";
        return;
    case 2:
    case 3: {
        m.variant = update_all.mode == 2 ? "updating" : "updated";
        m.title = update_all.mode == 2 ? "UPDATING" : "UPDATES";
        bool failed = false;
        bool launcher_waits = false;
        for (const UpdateAllEntry& entry : update_all.entries) {
            UiItem item;
            item.name = entry.name;
            item.version = entry.installed.empty() ? entry.offered : entry.installed + " \xE2\x86\x92 " + entry.offered;
            item.state = update_all_entry_text(entry);
            item.kind = status_kind(entry.state);
            m.items.push_back(std::move(item));
            failed = failed || entry.state == entry_failed;
            launcher_waits = launcher_waits || (entry.game == -1 && entry.state == entry_waiting);
        }
        // The restart text shows only in mode 3, when some entry failed and the entry with game -1
        // is still waiting.
        if (update_all.mode == 3 && failed && launcher_waits)
            m.text = "One didn't update, so the launcher waits for you: it restarts.";
        if (job_meter)
            m.fraction = held_fraction(job_meter->line(seconds_now()).fraction);
        return;
    }
    default:
        return;
    }
}

void Launcher::model_work(UiModel& m)
{
    double fraction = 0;
    // The lock is held while copying the progress fields that the work shares under work->mutex.
    if (work) {
        std::lock_guard<std::mutex> lock(work->mutex);
        m.stage = work->progress.stage;
        fraction = work->progress.fraction;
        m.message = work->progress.detail;
        m.title = work->title;
    }
    // A job meter, when present, overrides the work's fraction, stage and message.
    if (job_meter) {
        const ProgressLine line = job_meter->line(seconds_now());
        fraction = line.fraction;
        m.stage = line.text;
        m.message = line.detail;
    }
    m.fraction = held_fraction(fraction);
    // The percent uses the clamped fraction: 0.456 gives 46%.
    m.percent = std::to_string(std::lround(static_cast<double>(m.fraction) * 100.0)) + "%";
}

void Launcher::model_notes(UiModel& m)
{
    NotesLayout layout;
    fit_notes(layout);
    m.notes = notes_lines;
    m.notes_size = layout.size;
    m.notes_width = layout.width;
    m.notes_gap = layout.gap;
    m.notes_line = ui.line_height(layout.size, false);
    // The status line stands below the notes; when they reach into the buttons it gets what is left.
    if (layout.fits || m.status.empty())
        return;
    const int bottom = layout.disc_y >= 0 ? layout.disc_y : layout.ok_y;
    const int line = ui.line_height(13, false);
    // For example, disc_y 318, status_y 280 and a 16 px line give (318 - 280 - 6) / 16 = 2 lines;
    // a line height under 2 divides by 1.
    const int room = (bottom - layout.status_y - 6) / (line < 2 ? 1 : line);
    m.status = fit_lines(m.status, 13, 480, room, "notes");
}

void Launcher::model_update(UiModel& m)
{
    const std::string version =
        update_screen_verdict ? upgrades::update::version_text(update_screen_verdict->release.tag) : "";
    m.title = "IRONMARK LAUNCHER " + version;
    m.notes = update_notes;
    // A status line replaces the question, cut to two lines.
    if (!status_line.empty()) {
        m.words = fit_lines(status_line, 13, 500, 2, "update");
    } else {
        m.words = "Update the launcher to " + version + "? Your games, mods, pilots, saves and settings are kept.";
        m.status_kind = "good";
    }
}

} // namespace sdlfe
