// The page model of the three screens whose texts depend most on the situation: GAME FILES, the
// confirm screen's questions and a game's page, with their fitting.
#include <cstdio>

#include "catalog/run_games.h"
#include "launcher/launcher.h"
#include "launcher/text_fit.h"
#include "net/versions.h"
#include "platform/native_separators.h"
#include "screens/card_texts.h"
#include "screens/release_note_lines.h"

namespace sdlfe {

namespace {

using upgrades::update::as_game;
using upgrades::update::catalog_game;

// Per-variant numbers for fitting the confirm screen. size is the text size and width the wrap
// width that fit_confirm hands to fit_lines for the words. budget is the height left for words and
// status when no path is shown, and budget_with_path the height when one is; both are in the units
// of the line height derived from size.
struct ConfirmBudget {
    int size;
    int width;
    int budget;
    int budget_with_path;
};

// Any variant not listed, including plain "ask", gets the last set, so these strings must match
// the ones model_confirm writes into m.variant.
ConfirmBudget confirm_budget(const std::string& variant)
{
    if (variant == "found")
        return {14, 540, 99, 70};
    if (variant == "place")
        return {14, 460, 145, 101};
    if (variant == "nomusic")
        return {15, 460, 85, 56};
    if (variant == "ask long")
        return {16, 460, 197, 168};
    if (variant == "ask titled")
        return {16, 460, 123, 94};
    return {16, 460, 159, 130};
}

} // namespace

// Fills the GAME FILES words and, only while no other status line is set, a "use" status naming
// the copy in use. A kit game (kit_files.game 0 or above) supplies its own words and reads its own
// entry in status; otherwise files_game picks one of the two built-in texts.
void Launcher::model_find(UiModel& m)
{
    const int kit = kit_files.game;
    if (kit >= 0) {
        m.words = kit_files.description.find_words;
    } else if (files_game == 1) {
        m.words = "Jackal's Fen needs your own copy of the game. Show us its disc, a disc image or download (.iso, "
                  ".cue, .zip), or a folder where it's installed. We copy what the game needs into its own user "
                  "folder; your disc and any installed copy are left untouched.";
    } else {
        m.words = "Ferrolance 3 needs your own copy of the game. Show us your disc, a disc image or download (.iso, "
                  ".cue, .zip), or a folder where it's installed. We copy what the game needs into your user folder; "
                  "your disc and any installed copy are left untouched.";
    }
    // An existing status line wins: the use line is not built and status_kind is left untouched.
    if (!status_line.empty())
        return;
    m.status_kind = "use";
    std::string use;
    // use stays empty when nothing is known to be in use: no expansion folder, the main copy not
    // found, or the kit's answer not in use.
    if (kit < 0 && files_game == 1) {
        if (!expansion_install.folder.empty())
            expansion_use_line(use);
    } else if (kit < 0) {
        if (main_install.found)
            use = using_main_game_text();
    } else {
        // kit must be a valid index into status, since it is read without a bounds check.
        const games::StatusAnswer& answer = status[static_cast<size_t>(kit)];
        if (games::files_in_use(answer))
            use = answer.data.empty() ? "In use: " + answer.where : "In use: " + answer.data + ", " + answer.where;
    }
    m.status = title_text.fit(use, 13, 480, 0);
}

// Chooses the confirm screen's variant, title, words and path from confirm_kind. fit_confirm reads
// the variant and path afterwards, so it must run after this.
void Launcher::model_confirm(UiModel& m)
{
    m.words = confirm_words;
    m.variant = "ask";
    // Only the where-to question keeps a status line; every other kind drops it here.
    if (confirm_kind != confirm_where_to)
        m.status.clear();
    switch (confirm_kind) {
    case confirm_found_copy:
        m.variant = "found";
        m.title = "USE THESE GAME FILES?";
        m.path = "Into " + title_text.fit(files_target, 14, 440, 3);
        break;
    case confirm_vulkan:
    case confirm_file_failed:
        m.variant = "ask long";
        break;
    case confirm_where_to: {
        const int g = where_to.game;
        // An out-of-range game leaves the plain "ask" variant with confirm_words and no title or
        // path.
        if (g < 0 || g >= upgrades::update::game_count())
            break;
        const size_t gs = static_cast<size_t>(g);
        m.variant = "place";
        m.title = "DOWNLOAD " + upper_copy(catalog_game(as_game(g)).name) + " " +
                  upgrades::update::tag_version(game_checks[gs].release.tag) + "?";
        m.words = "The game and its game files go into this folder. Your pilots, saves, settings and mods stay in "
                  "your user folder.";
        const std::string& note = games_dir.family_notes[gs];
        // The family note is appended only when the player picked no folder, so it describes the
        // default family folder shown below.
        if (where_to.folder.empty() && !note.empty())
            m.words += " " + capitalized(note) + ".";
        // A folder the player picked wins over the family default. Either is shown with native
        // separators, fitted at size 14 to width 440.
        const std::string& folder = where_to.folder.empty() ? games_dir.family[gs] : where_to.folder;
        m.path = title_text.fit(qxkit::native_separators(folder), 14, 440, 3);
        break;
    }
    case confirm_no_music:
        m.variant = "nomusic";
        m.title = "NO MUSIC ADDED";
        break;
    case confirm_needs:
        // With an invalid game this kind keeps variant "ask" and gets no title.
        if (needs_state.game >= 0 && needs_state.game < upgrades::update::game_count()) {
            m.title = "DOWNLOAD " + upper_copy(catalog_game(as_game(needs_state.game)).name) + "?";
            m.variant = "ask titled";
        }
        break;
    default:
        break;
    }
}

// Sizes the status and words to the height left by the variant's budget. The line height is size
// times 1.57, rounded: at size 16 it is (16*157+50)/100 = 25. For plain "ask" with no path the
// budget is 159. That is at least 2*25+48 = 98, so the status may take two lines. If it wraps to
// two, the budget drops by 21*2+6 = 48 to 111, leaving 111/25 = 4 lines of words.
void Launcher::fit_confirm(UiModel& m)
{
    const ConfirmBudget b = confirm_budget(m.variant);
    int budget = m.path.empty() ? b.budget : b.budget_with_path;
    const int line = (b.size * 157 + 50) / 100;
    if (!m.status.empty()) {
        // A second status line is allowed only when, after it, the budget could still hold two
        // lines of words.
        const int status_lines = budget >= 2 * line + 48 ? 2 : 1;
        m.status = fit_lines(m.status, 13, 460, status_lines, "ask");
        // Counts the status lines as actually wrapped, so a short status costs only the height it
        // uses.
        const int wrapped = static_cast<int>(
            wrap_lines(m.status, 441, [&](const std::string& t) { return title_text.width(t, 13); }).size());
        budget -= 21 * wrapped + 6;
    }
    m.words = fit_lines(m.words, b.size, b.width, budget / line, "ask words");
}

// Builds a game's page. For an uninstall question it adds up to three lines saying what is removed
// and what stays. It then fits the status line and, on the notes tab, sets the WHAT'S NEW lines.
// An out-of-range page_game leaves the model as it is.
void Launcher::model_game(UiModel& m)
{
    const int g = page_game;
    if (g < 0 || g >= upgrades::update::game_count())
        return;
    const size_t gs = static_cast<size_t>(g);
    const std::string folder =
        qxkit::native_separators(games_folder(g) + "/" + upgrades::update::game_names(as_game(g)).key);
    if (uninstall_confirm) {
        m.variant = "ask";
        m.title = "UNINSTALL " + upper_copy(catalog_game(as_game(g)).name) + "?";
        const games::RemovalPlan& plan = removal_plans[gs];
        if (uninstall_linked) {
            // For a linked copy, plan.kind 1 gets the uninstaller line and any other kind the
            // trash line. Otherwise the launcher's own game folder is named.
            if (plan.kind == 1)
                m.lines.push_back({"Runs its own uninstaller: " + title_text.fit(plan.path, 13, 320, 3), "", 0});
            else
                m.lines.push_back({"Moves " + title_text.fit(plan.path, 13, 340, 3) + " to the trash", "", 0});
        } else {
            m.lines.push_back({"Removes " + title_text.fit(folder, 13, 400, 3), "", 0});
        }
        // The game-files line names the own copy folder when there is one. Games 0 and 1 otherwise
        // say their files stay, but only while options.fl1_program is set.
        const std::string own = own_copy_folder(g);
        if (!own.empty())
            m.lines.push_back({"Its game files: " + title_text.fit(own, 13, 400, 3), "dim", 0});
        else if ((g == 0 || g == 1) && !options.fl1_program.empty())
            m.lines.push_back({"Ferrolance 1 Remake plays these game files too, so they stay.", "dim", 0});
        // The joined text reads "Your other copy, pilots, ..." when the launcher holds a copy and
        // a linked program is known, else "Your pilots, ...".
        const bool other = launcher_copy[gs] && !copies[gs].linked_program.empty();
        m.lines.push_back(
            {std::string(other ? "Your other copy, p" : "Your p") + "ilots, saves, settings and mods stay.", "dim", 0});
    }
    // Keeps only the first three lines; the uninstall question itself adds at most three.
    if (m.lines.size() > 3)
        m.lines.resize(3);
    for (UiLine& line : m.lines)
        line.text = title_text.fit(line.text, 13, 480, 0);
    // The uninstall question takes precedence over the notes tab. With notes shown the status gets
    // one line instead of three.
    const bool notes_tab = page_tab && !uninstall_confirm;
    m.status = fit_lines(status_line, 13, 480, notes_tab ? 1 : 3, "game page");
    if (notes_tab) {
        m.variant = "notes";
        m.page_notes = page_release_notes(g);
        // Logs the WHAT'S NEW lines only when they differ from the set last logged, so repeated
        // model builds log them once.
        if (m.page_notes != whats_new_logged) {
            whats_new_logged = m.page_notes;
            log_whats_new(m.page_notes);
        }
    }
}

// Indexes game_checks and release_notes by game without a range check; model_game checks the range
// before calling.
std::vector<UiLine> Launcher::page_release_notes(int game)
{
    const upgrades::update::GameCheck& check = game_checks[static_cast<size_t>(game)];
    return release_note_lines(release_notes[static_cast<size_t>(game)], installed_version(game), check.verdict,
                              check.release.tag);
}

} // namespace sdlfe
