// The builders of the smaller screens: notes, MY DATA FOLDER and the copies a game's kit reported.
// (The work and update screens' fixed buttons are added by rebuild_items itself.)
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/config.h"
#include "common/join_comma.h"
#include "common/log_line.h"
#include "games/to_path.h"
#include "launcher/launcher.h"

namespace sdlfe {

namespace {

// Two folders differ unless they are the same file-system object or the same text.
bool same_folder(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    // The error_code overload does not throw. Any error it reports makes the folders count as
    // different.
    const bool same = std::filesystem::equivalent(to_path(a), to_path(b), error);
    return !error && same;
}

} // namespace

// Lays out the notes screen first, because whether ADD FROM MY DISC exists depends on the layout:
// a negative disc_y leaves it out.
void Launcher::build_notes_items()
{
    NotesLayout layout;
    fit_notes(layout);
    log_linef("notes: %zu at size %d and width %d, the status line at y %d, ADD FROM MY DISC at "
              "%d, OK at %d, %s",
              notes_lines.size(), layout.size, layout.width, layout.status_y, layout.disc_y, layout.ok_y,
              layout.fits ? "above the buttons" : "into the buttons");
    if (layout.disc_y >= 0)
        add_item(20, "disc", "ADD FROM MY DISC", "A disc in a drive, its image, a download (.zip) or any file of it",
                 true);
    add_item(32, "foot", "OK", "", true);
}

void Launcher::build_data_items()
{
    add_item(41, "plates", "MOVE IT TO ANOTHER FOLDER",
             "Copied, checked, then switched. The old copy goes only if you say so", true);
    const std::string usual = usual_data_folder();
    // The folder in use is the expansion's write folder for files_game 1, otherwise
    // options.write_dir.
    const std::string current = files_game == 1 ? expansion_write_dir() : options.write_dir;
    // MOVE IT BACK is offered only when a usual folder is known and it is not the one in use.
    if (!usual.empty() && !same_folder(usual, current))
        add_item(42, "plates", "MOVE IT BACK TO THE USUAL FOLDER", "", true);
    add_item(12, "foot", "BACK", "", true);
}

void Launcher::build_copies_items()
{
    const char* game = files_game == 1 ? "Jackal's Fen " : "Ferrolance 3 ";
    // At most four copies are listed, with ids 160 to 163.
    for (size_t k = 0; k < found_copies.size() && k < 4; ++k) {
        const ServedCopy& copy = found_copies[k];
        std::string words = game + copy.data;
        // The sub line gives the game's name and copy.data, then either "nothing missing" or the
        // missing entries joined by commas.
        words += copy.missing.empty() ? " \xC2\xB7 nothing missing" : " \xC2\xB7 missing: " + join_comma(copy.missing);
        // An in-use copy gets an "IN USE" prefix, is disabled and is logged as "IN USE"; the
        // others are logged as "COPY 1" to "COPY 4".
        if (copy.in_use)
            words = "IN USE \xC2\xB7 " + words;
        ScreenItem& item = add_item(160 + static_cast<int>(k), "copies", copy.copy, std::move(words), !copy.in_use);
        item.alt_label = copy.in_use ? "IN USE" : "COPY " + std::to_string(k + 1);
    }
    add_item(168, "pick", "PICK A FILE", "An image, a .zip, or Ferro3.exe", true);
    add_item(35, "pick", "PICK A FOLDER", "An installed copy's, or the disc's", true);
    add_item(12, "foot", "BACK", "", true);
}

} // namespace sdlfe
