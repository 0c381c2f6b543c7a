// The notes that a game's program reports about its copy: collected for the main game and the
// expansion, the music folder in them shortened, the once-notes remembered by their checksum, and
// the notes screen laid out to end above its buttons.

#include "common/config.h"
#include "common/join_comma.h"
#include "common/log_line.h"
#include "datafolder/usual_folder.h"
#include "installed/found_copy_texts.h"
#include "launcher/launcher.h"
#include "platform/native_separators.h"
#include "screens/notes_layout.h"

namespace sdlfe {

namespace {

// The music folder a note may name: beside the game folder, or in the fallback folder.
std::string music_folder_text(const std::string& folder, const std::string& fallback)
{
    const std::string base = marked_game_folder(folder, fallback);
    return qxkit::native_separators(base.empty() ? std::string("music") : base + "/music");
}

} // namespace

void Launcher::collect_main_game_notes()
{
    notes_lines.clear();
    main_lacks.music = false;
    main_lacks.movies = false;
    if (!main_install.found)
        return;
    if (!asked[0] && !later_asks[0] && status_text[0].empty())
        operate("ask_status", 0, [&] { ask_status(0); });
    if (!operate("setup_driven", 0, [&] { return setup_driven(0, main_install.folder); })) {
        once_notes.clear();
        return;
    }
    const games::StatusAnswer& answer = status[0];
    if (!answer.lacks.empty()) {
        for (const std::string& word : answer.lacks) {
            main_lacks.music = main_lacks.music || word == "music";
            main_lacks.movies = main_lacks.movies || word == "movies";
        }
        log_linef("games: fl3: lacks %s", join_comma(answer.lacks).c_str());
    }
    const std::string music = music_folder_text(main_install.folder, options.write_dir);
    const size_t once = static_cast<size_t>(answer.notes_once);
    once_notes.assign(answer.notes.begin(), answer.notes.begin() + static_cast<std::ptrdiff_t>(once));
    for (size_t i = once; i < answer.notes.size(); ++i) {
        log_linef("note: %s", answer.notes[i].c_str());
        notes_lines.push_back(shorten_music_folder(title_text, answer.notes[i], music));
    }
    for (const std::string& note : once_notes) {
        log_linef("note: %s", note.c_str());
        notes_lines.push_back(note);
    }
}

void Launcher::expansion_notes(std::vector<std::string>& lines, own::Result* result)
{
    operate("note_expansion_lacks", 1, [&] { note_expansion_lacks(); });
    const std::string& folder = expansion_install.folder;
    own::Result out;
    out.where = folder;
    const std::string found_line = found_copy_line_plain(folder, Expansion::yes);
    if (!operate("setup_driven", 1, [&] { return setup_driven(1, folder); })) {
        out.ok = !folder.empty();
        out.message = found_line;
        lines.clear();
    } else {
        const games::StatusAnswer& answer = status[1];
        out.ok = answer.files_state == games::files_ready;
        out.message = out.ok ? found_line : answer.missing.empty() ? std::string() : answer.missing.front();
        const std::string music = music_folder_text(folder, expansion_write_dir());
        lines.clear();
        for (const std::string& note : answer.notes)
            lines.push_back(shorten_music_folder(title_text, note, music));
    }
    if (result != nullptr)
        *result = std::move(out);
}

void Launcher::remember_notes_shown()
{
    if (once_notes.empty())
        return;
    const std::string sum = notes_checksum(once_notes);
    if (sum == options.fl3_notes)
        return;
    // The value in the options changes first, so a write that fails is not tried again this run.
    options.fl3_notes = sum;
    (void)set_config_value(options.write_dir, "fl3_notes", sum);
}

bool Launcher::notes_offer_disc() const
{
    return files_game == 1 ? expansion_lacks.music || expansion_lacks.full_sounds
                           : main_lacks.music || main_lacks.movies;
}

void Launcher::fit_notes(NotesLayout& layout)
{
    layout = layout_notes(title_text, notes_lines, status_line, notes_offer_disc());
}

void Launcher::expansion_use_line(std::string& text)
{
    text = expansion_use_text(expansion_install.folder, expansion_lacks.music, expansion_lacks.full_sounds);
}

std::string Launcher::using_main_game_text()
{
    return main_game_use_text(main_install.version, main_install.folder, main_lacks.music, main_lacks.movies);
}

} // namespace sdlfe
