// A game's page: the SETTINGS rows about its game files and copies with their buttons, the tabs,
// and the uninstall question.
#include <filesystem>
#include <system_error>

#include "catalog/run_games.h"
#include "common/config.h"
#include "common/version.h"
#include "games/to_path.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "platform/native_separators.h"
#include "screens/card_texts.h"

namespace sdlfe {

namespace {

using upgrades::update::as_game;
using upgrades::update::GameCheck;

// Resolves a folder with std::filesystem::canonical without throwing. On failure *ok is false and
// the text is empty, so callers must check ok before using the result.
std::string canonical_text(const std::string& folder, bool* ok)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(to_path(folder), error);
    *ok = !error;
    return error ? std::string() : canonical.generic_string();
}

} // namespace

// A row's button place is "r" plus its index in page_rows, the same name add_row_button builds, so
// buttons added right after a row land in it.
void Launcher::add_page_row(const std::string& title, const std::string& text, const std::string& path)
{
    UiPanel row;
    row.title = title;
    row.buttons = "r" + std::to_string(page_rows.size());
    row.on = true;
    row.lines = {{text, "text", 0}, {path, "path", 3}};
    page_rows.push_back(std::move(row));
}

ScreenItem& Launcher::add_row_button(int id, const char* label, const char* alt_label)
{
    // Buttons attach to the last row added. With no rows yet the place is "r0".
    const std::string place = "r" + std::to_string(page_rows.empty() ? 0 : page_rows.size() - 1);
    ScreenItem& item = add_item(id, place.c_str(), label, "", !work && !game_running(page_game));
    item.style = "flat";
    item.alt_label = alt_label;
    return item;
}

// The checks go in order: a setup-driven program, then an answer already received, then a pending
// later ask, and only then the no-answer text.
std::string Launcher::files_hint(int game)
{
    if (setup_driven(game, ""))
        return "PLAY finds them, or pick them here";
    if (answered[static_cast<size_t>(game)])
        return "Update it to set up its game files";
    if (later_asks[static_cast<size_t>(game)])
        return "Checking its program...";
    return "Its program did not answer: PLAY asks again";
}

// Returns the GAME FILES row as {text, path}, or an empty vector when the game gets no such row.
std::vector<std::string> Launcher::game_files_panel(int game)
{
    const size_t g = static_cast<size_t>(game);
    switch (game) {
    case 0:
        if (main_install.found)
            return {lacks_words(name_with_version("Ferrolance 3", main_install.version), main_lacks.music, "movies",
                                main_lacks.movies),
                    main_install.folder};
        if (!game_program(0).empty())
            return {"Not found yet", files_hint(0)};
        return {};
    case 1:
        if (!expansion_install.folder.empty())
            return {lacks_words(name_with_version("Jackal's Fen", expansion_data), expansion_lacks.music, "sounds",
                                expansion_lacks.full_sounds),
                    expansion_install.folder};
        if (!game_program(1).empty())
            return {"Not found yet", files_hint(1)};
        return {};
    case 2:
        if (!fl1_game.known)
            return {};
        if (!fl1_game.files_folder.empty())
            return {"Ferrolance (1989)", fl1_game.files_folder};
        // A setup value of 1 or more means the files can be picked here, the same test
        // can_change_game_files uses for games past 1.
        if (answered[g] && status[g].setup >= 1)
            return {"Not found yet", "Your Ferrolance (1989): PLAY finds it, or pick it here"};
        if (answered[g])
            return {"Not found yet", "Update Ferrolance 1 Remake to set up your Ferrolance (1989)"};
        return {"Not found yet", later_asks[g] ? "Checking Ferrolance 1 Remake..."
                                               : "Ferrolance 1 Remake did not answer: PLAY asks again"};
    default:
        if (game_program(game).empty())
            return {};
        if (is_set_up(game))
            return {status[g].data.empty() ? "Your copy of the game" : status[g].data, status[g].where};
        if (answered[g] && status[g].setup >= 1)
            return {"Not found yet", "PLAY finds them, or pick them here"};
        return {"Not found yet", "PLAY finds them"};
    }
}

// Games 0 and 1 allow CHANGE as soon as they have a program; the others only once their program
// answered with setup 1 or more.
bool Launcher::can_change_game_files(int game)
{
    if (game == 0 || game == 1)
        return !game_program(game).empty();
    const size_t g = static_cast<size_t>(game);
    return answered[g] && status[g].setup >= 1;
}

// Returns the canonical folder of game 0 or 1 when it is the "install" folder inside a known games
// or write folder, else "". A non-empty result is what makes the uninstall question offer removing
// game files.
std::string Launcher::own_copy_folder(int game)
{
    if (game != 0 && game != 1)
        return "";
    const size_t g = static_cast<size_t>(game);
    const bool installed_copy = launcher_copy[g];
    const bool linked = !copies[g].linked_program.empty();
    // Only a copy that is one of the two, not both and not neither, has game files of its own.
    if (installed_copy == linked || program_known[g] || !game_program(2).empty())
        return "";
    // A config key "unlinked_" plus the game's key that names an existing path also rules the
    // folder out.
    const std::string key = upgrades::update::game_names(as_game(game)).key;
    const std::string unlinked = read_config_key(options.write_dir, "unlinked_" + key);
    std::error_code error;
    if (!unlinked.empty() && std::filesystem::exists(to_path(unlinked), error))
        return "";
    // Game 1 uses the expansion folder, and game 0 the main folder only when found. Either must
    // hold fl3-install.txt.
    const std::string base = game == 1 ? expansion_install.folder : main_install.found ? main_install.folder : "";
    if (base.empty() || !std::filesystem::is_regular_file(to_path(base) / "fl3-install.txt", error))
        return "";
    bool ok = false;
    const std::string canonical_base = canonical_text(base, &ok);
    if (!ok)
        return "";
    // The configured games folder, the family games folder and the matching write folder are tried
    // in turn; the first whose "install" subfolder resolves to the same canonical path wins.
    const std::string candidates[] = {games_dir.configured[g], games_dir.family[g],
                                      game == 1 ? expansion_write_dir() : options.write_dir};
    for (const std::string& candidate : candidates) {
        if (candidate.empty())
            continue;
        // ok is read after the compare, but a failed resolve gives "", which cannot equal a
        // resolved base.
        if (canonical_text((std::filesystem::path(to_path(candidate)) / "install").generic_string(), &ok) ==
                canonical_base &&
            ok)
            return canonical_base;
    }
    return "";
}

void Launcher::add_launcher_copy_row(const std::string& title)
{
    const size_t g = static_cast<size_t>(page_game);
    const std::string path =
        qxkit::native_separators(games_folder(page_game) + "/" + upgrades::update::game_names(as_game(page_game)).key);
    add_page_row(title, capitalized(version_words(copies[g].record.tag) + "installed by the launcher"), path);
    add_row_button(182, "UNINSTALL", "");
}

void Launcher::add_linked_copy_row(const std::string& title, const std::string& words)
{
    const size_t g = static_cast<size_t>(page_game);
    std::string path = copies[g].linked_program;
    // A bundle's program is shown as the bundle itself.
    const size_t bundle = path.find(".app/Contents/MacOS/");
    // For example "/A/Game.app/Contents/MacOS/game" becomes "/A/Game.app"; bundle + 4 keeps the
    // ".app".
    if (path.size() > 19 && bundle != std::string::npos)
        path = path.substr(0, bundle + 4);
    std::string text = capitalized(version_words(copies[g].linked_version) + words);
    // The removal plan's reason follows part_separator, and a nonzero plan kind adds a second
    // UNINSTALL button.
    if (!removal_plans[g].why.empty())
        text += part_separator + removal_plans[g].why;
    add_page_row(title, text, path);
    add_row_button(181, "UNLINK", "");
    if (removal_plans[g].kind != 0)
        add_row_button(185, "UNINSTALL", "UNINSTALL LINKED");
}

void Launcher::add_page_tabs()
{
    // A false page_tab marks SETTINGS as current; a true one marks WHAT'S NEW.
    add_item(200, "tabs", "SETTINGS", "", true).style = page_tab ? "flat tab" : "flat tab current";
    add_item(201, "tabs", "WHAT'S NEW", "", true).style = page_tab ? "flat tab current" : "flat tab";
}

// Refills page_rows and adds the page's items for page_game; a negative page_game adds nothing.
// The uninstall question and the WHAT'S NEW tab return early with only their own items.
void Launcher::build_page_items()
{
    if (page_game < 0)
        return;
    const int g = page_game;
    const size_t gs = static_cast<size_t>(g);
    const std::string& linked = copies[gs].linked_program;
    // The removal plan is recomputed on each build, before add_linked_copy_row reads it.
    removal_plans[gs] =
        linked.empty() ? games::RemovalPlan{} : games::removal_plan(linked, upgrades::update::as_game(g));
    page_rows.clear();

    if (uninstall_confirm) {
        const std::string own = own_copy_folder(g);
        // The sub text says game files stay when removing them is offered separately, or for games
        // 2 and up.
        add_item(241, "plates", "UNINSTALL", !own.empty() || g >= 2 ? "Your game files stay" : "", true);
        if (!own.empty())
            add_item(242, "plates", "UNINSTALL AND REMOVE GAME FILES",
                     "Your pilots, saves, settings and mods still stay", true);
        add_item(12, "foot", "KEEP IT", "", true).alt_label = "KEEP IT";
        return;
    }
    if (page_tab) {
        add_item(12, "foot", "BACK", "", true);
        add_page_tabs();
        return;
    }

    const std::vector<std::string> files = game_files_panel(g);
    // Any count other than two strings means no GAME FILES row and no CHANGE button.
    if (files.size() == 2) {
        add_page_row("GAME FILES", files[0], files[1]);
        if (can_change_game_files(g))
            add_row_button(183, "CHANGE", "GAME FILES");
    }
    const GameCheck& check = game_checks[gs];
    // Kind 3 shows the linked copy first, with any launcher copy as OTHER COPY; kind 2 is the
    // reverse. Kind 1 is a package copy shown with its program. Anything else is Not installed,
    // with DOWNLOAD (id 110 plus the game) when a release is offered.
    switch (copies[gs].kind) {
    case 3:
        add_linked_copy_row("INSTALLED GAME", "linked");
        if (launcher_copy[gs])
            add_launcher_copy_row("OTHER COPY");
        break;
    case 2:
        add_launcher_copy_row("INSTALLED GAME");
        if (!linked.empty())
            add_linked_copy_row("OTHER COPY", "linked, not in use");
        break;
    case 1:
        add_page_row("INSTALLED GAME", capitalized(version_words(launcher_version) + "part of this package"),
                     game_program(g));
        break;
    default: {
        const bool offered = check.verdict == GameCheck::offered;
        add_page_row("INSTALLED GAME", "Not installed",
                     offered ? "Version " + upgrades::update::tag_version(check.release.tag) + " is available" : "");
        if (offered)
            add_row_button(110 + g, "DOWNLOAD", "").style = "amber";
        break;
    }
    }
    // The link and file-install buttons appear for every kind except the package copy, enabled
    // only while no work runs.
    if (copies[gs].kind != 1) {
        add_item(180, "links", linked.empty() ? "LINK A COPY ALREADY INSTALLED" : "LINK ANOTHER COPY", "", !work)
            .style = "flat";
        add_item(130, "links", "INSTALL FROM A DOWNLOADED FILE", "", !work).style = "flat";
    }
    add_item(12, "foot", "BACK", "", true);
    add_page_tabs();
}

} // namespace sdlfe
