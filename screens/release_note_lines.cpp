/*
 * Turns a game's release notes into display lines: the notes between the installed version and the
 * judged release, each headed by a version line and separated by blank lines. When no note
 * applies, a single fallback line explains why. log_whats_new writes the lines to the log.
 */
#include "screens/release_note_lines.h"

#include "common/log_line.h"
#include "net/game_verdict.h"
#include "net/versions.h"

namespace sdlfe {

namespace {

const char* note_kind_name(upgrades::update::NoteKind kind)
{
    // Maps note kinds to UiLine kind names; text and any value outside the switch fall through to
    // "text".
    switch (kind) {
    case upgrades::update::NoteKind::heading:
        return "heading";
    case upgrades::update::NoteKind::item:
        return "item";
    case upgrades::update::NoteKind::blank:
        return "blank";
    case upgrades::update::NoteKind::text:
        break;
    }
    return "text";
}

} // namespace

std::vector<UiLine> release_note_lines(const std::vector<upgrades::update::ReleaseNote>& notes,
                                       const std::string& installed, int verdict, const std::string& offered_tag)
{
    using upgrades::update::GameCheck;
    // Only an offered or newest verdict bounds the notes by the offered tag; any other verdict
    // passes an empty upper tag.
    const bool judged = verdict == GameCheck::offered || verdict == GameCheck::newest;
    const std::string to = judged ? offered_tag : std::string();
    std::vector<upgrades::update::ReleaseNote> chosen = upgrades::update::notes_between(notes, installed, to);
    // With nothing installed and nothing chosen, the first note of the list is still shown.
    if (chosen.empty() && installed.empty() && !notes.empty())
        chosen.push_back(notes.front());

    std::vector<UiLine> lines;
    if (chosen.empty()) {
        // Fallback order: notes exist but none match this version; then no release or a judged
        // verdict with no notes; otherwise the connection text.
        std::string text;
        if (!notes.empty())
            text = "No notes for version " + upgrades::update::tag_version(installed) + ".";
        else if (verdict == GameCheck::no_release || judged)
            text = "No release notes yet.";
        else
            text = "Notes need a connection.";
        lines.push_back({text, "text", 0});
        return lines;
    }
    for (const upgrades::update::ReleaseNote& note : chosen) {
        // A blank line separates notes, with none before the first.
        if (!lines.empty())
            lines.push_back({"", "blank", 0});
        std::string version = "VERSION " + upgrades::update::tag_version(note.tag);
        if (note.tag == installed)
            version += " (INSTALLED)";
        lines.push_back({version, "version", 0});
        const std::vector<upgrades::update::NoteItem> items = upgrades::update::notes_items(note.body);
        // A release with an empty body still shows its version line, followed by a placeholder.
        if (items.empty())
            lines.push_back({"(No notes with this release.)", "text", 0});
        for (const upgrades::update::NoteItem& item : items)
            lines.push_back({item.text, note_kind_name(item.kind), 0});
    }
    return lines;
}

void log_whats_new(const std::vector<UiLine>& lines)
{
    for (const UiLine& line : lines)
        log_line("whats new: " + line.kind + ": " + line.text);
}

} // namespace sdlfe
