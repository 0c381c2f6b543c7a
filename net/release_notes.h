// Release notes: which releases' notes may be shown, the notes between two versions, one Markdown
// body as display lines for the notes views, and the text of the small releases cache that keeps
// a game's notes between runs (it reads back as a release list). Pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/release.h"

namespace upgrades::update {

struct ReleaseNote {
    std::string tag;
    std::string body; // Markdown, byte for byte
};

// The screens style each display line by this number ("text", "heading", "item", "blank").
enum class NoteKind : std::int32_t { text = 0, heading = 1, item = 2, blank = 3 };

struct NoteItem {
    NoteKind kind = NoteKind::text;
    std::string text; // empty for a blank
};

using ReleasePredicate = std::function<bool(const Release&)>;

// The tag and body of every release that is neither a draft nor a prerelease and passes
// `predicate`, one per tag (a later copy only fills an empty body), newest version first.
std::vector<ReleaseNote> usable_releases(const std::vector<Release>& releases, const ReleasePredicate& predicate);

// With `to` newer than `from`: the notes after `from` up to `to`, in list order. Otherwise the one
// note of `from` (or of `to` when `from` is empty), or nothing.
std::vector<ReleaseNote> notes_between(const std::vector<ReleaseNote>& notes, const std::string& from,
                                       const std::string& to);

// One Markdown body as display items: headings, list items, paragraphs and the blanks between
// them. Sections about downloading or installing and lines about checksums or bug reports are
// left out; they speak of what the launcher does for the player.
std::vector<NoteItem> notes_items(const std::string& body);

// Markdown lines as display lines: bullets, headings without their marks, link texts, and
// emphasis and code marks removed.
std::vector<std::string> note_lines(const std::string& text);

// The releases cache's text for these notes.
std::string releases_cache_text(const std::vector<ReleaseNote>& notes);

// The text as a JSON string literal, quotes included.
std::string append_json_string(const std::string& text);

// Reads a releases cache (or any release list) into `notes`: true with every release's tag and
// body in list order; false, `notes` untouched, when the text is not a release list.
[[nodiscard]] bool read_release_notes(const std::string& text, std::vector<ReleaseNote>* notes);

// True when both are set and `new_version` is newer than `old_version`.
bool is_newer(const std::string& old_version, const std::string& new_version);

} // namespace upgrades::update
