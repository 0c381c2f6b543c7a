/*
 * Picks the notes screen's font size and wrap width by walking the tries table until the notes and
 * the status end above the buttons. It also checksums the once-notes, cuts the music folder inside
 * a note, and builds the "Using ..." lines.
 */
#include "screens/notes_layout.h"

#include <cstdio>

#include "common/crc32.h"
#include "launcher/launcher_ui.h"

namespace sdlfe {

namespace {

struct SizeAndWidth {
    int size;
    int width;
};

// Wider first, so the notes keep their size as long as they can.
constexpr SizeAndWidth tries[] = {{14, 470}, {14, 600}, {14, 700}, {13, 700}, {12, 700}, {11, 700}};

int line_height(const Text& font, int px) { return font.ui == nullptr ? 0 : font.ui->line_height(px, font.body); }

} // namespace

NotesLayout layout_notes(const Text& title, const std::vector<std::string>& notes, const std::string& status, bool disc)
{
    int status_lines = 0;
    if (!status.empty())
        status_lines = static_cast<int>(wrap_to_width(title, status, 13, 480).size());
    // With the disc button shown, one status line is reserved even when the status is empty.
    if (disc && status_lines < 1)
        status_lines = 1;
    const int status_height = status_lines * line_height(title, 13);

    NotesLayout layout;
    layout.disc_y = disc ? 318 : -1;
    layout.ok_y = 384;
    // The notes must end 6 px above the first button: 312 above the disc button at 318, else 378
    // above OK at 384.
    const int room = disc ? 312 : 378;
    const int top = status_lines > 0 ? 170 : 162;
    for (const SizeAndWidth& t : tries) {
        layout.size = t.size;
        layout.width = t.width;
        layout.gap = t.size >= 14 ? 14 : t.size >= 12 ? 10 : 7;
        const int line = line_height(title, t.size);
        int sum = 0;
        for (const std::string& note : notes)
            sum += static_cast<int>(wrap_to_width(title, note, t.size, t.width).size()) * line + layout.gap;
        // The last note's gap is taken off. For example, two notes of two lines each at an 18 px
        // line and size 14 give sum = 2 × (36 + 14) = 100, so status_y = 162 + 100 - 14 = 248.
        layout.status_y = top + sum - layout.gap;
        layout.fits = layout.status_y + status_height <= room;
        if (layout.fits)
            break;
    }
    return layout;
}

std::string notes_checksum(const std::vector<std::string>& once_notes)
{
    std::string text;
    for (const std::string& note : once_notes)
        text += note + "\n";
    char hex[9];
    // The buffer holds eight hex digits plus the terminator.
    std::snprintf(hex, sizeof hex, "%08x", crc32_msb(0, text.data(), text.size()));
    return hex;
}

std::string shorten_music_folder(const Text& title, const std::string& note, const std::string& music_folder)
{
    // A folder longer than the note cannot occur in it, so the search is skipped.
    if (music_folder.empty() || music_folder.size() > note.size())
        return note;
    const size_t at = note.find(music_folder);
    if (at == std::string::npos)
        return note;
    return note.substr(0, at) + title.fit(music_folder, 14, 440, 0) + note.substr(at + music_folder.size());
}

std::string expansion_use_text(const std::string& folder, bool no_music, bool no_full_sounds)
{
    std::string text = "Using Jackal's Fen at " + folder;
    if (no_music && no_full_sounds)
        text += ". No music, low-quality sounds.";
    else if (no_music)
        text += ". No music.";
    else if (no_full_sounds)
        text += ". Low-quality sounds.";
    return text;
}

std::string main_game_use_text(const std::string& version, const std::string& folder, bool no_music, bool no_movies)
{
    std::string text = "Using Ferrolance 3 " + version + " at " + folder;
    if (no_music && no_movies)
        text += ". No movies or music.";
    else if (no_movies)
        text += ". No movies.";
    else if (no_music)
        text += ". No music.";
    return text;
}

} // namespace sdlfe
