/*
 * Picks which release notes to show and turns Markdown bodies into display lines. usable_releases
 * filters, removes duplicate tags and sorts by version key, and notes_between picks a version
 * range from that list. notes_items runs a body through note_blocks, which groups lines into
 * headings, list items and joined paragraphs and skips download and install sections. Each block
 * then goes through note_lines and without_inline_marks to drop Markdown marks.
 * releases_cache_text writes notes as a JSON array that read_release_notes reads back through
 * read_releases.
 */
#include "net/release_notes.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "common/ascii.h"
#include "common/split_text.h"
#include "net/release_list.h"
#include "net/versions.h"

namespace upgrades::update {

namespace {

std::vector<std::string> split_lines(const std::string& text)
{
    const std::vector<std::string_view> lines = sdlfe::text_lines(text);
    return {lines.begin(), lines.end()};
}

bool is_blank_line(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

std::size_t indent_of(const std::string& line)
{
    std::size_t n = line.find_first_not_of(" \t");
    // A line of only blanks gets its whole length as indent, so substr from it yields the empty
    // string.
    return n == std::string::npos ? line.size() : n;
}

bool is_alnum_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_list_line(const std::string& stripped)
{
    // The space is required, so "**bold**" or "-1" is not taken as a list line.
    return stripped.size() >= 2 && (stripped[0] == '-' || stripped[0] == '*') && stripped[1] == ' ';
}

// 1 to 6 '#' followed by a space or by nothing; 0 when the line is no heading.
int heading_level(const std::string& stripped)
{
    // Trace: "### Notes" gives 3 marks followed by ' ', so level 3; "#tag" fails the space test
    // and "#######" has 7 marks, both 0; a bare "##" is level 2.
    std::size_t marks = stripped.find_first_not_of('#');
    if (marks == std::string::npos)
        marks = stripped.size();
    if (marks < 1 || marks > 6)
        return 0;
    if (marks < stripped.size() && stripped[marks] != ' ')
        return 0;
    return static_cast<int>(marks);
}

std::string without_inline_marks(const std::string& line)
{
    std::string out;
    // The "](" and the ')' after it are searched again only once the scan has passed them: a line
    // of many '[' would otherwise be read to its end from each of them.
    constexpr std::size_t none = std::string::npos;
    std::size_t middle = none;
    // Starts at 0 rather than none so the first search runs; once a find fails it becomes none and
    // stays so, which ends link handling for the rest of the line.
    std::size_t close = 0;
    bool searched = false;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '[') {
            // Searches again only on the first '[' or once the previous "](" lies at or behind the
            // scan.
            if (!searched || (middle != none && middle <= i)) {
                middle = line.find("](", i + 1);
                // When no ')' follows one "](", none follows a later one either.
                if (middle != none && close != none)
                    close = line.find(')', middle + 2);
                searched = true;
            }
            // A link keeps only its text and jumps past the ')': "see [docs](x) now" becomes "see
            // docs now".
            if (middle != none && close != none) {
                out += line.substr(i + 1, middle - i - 1);
                i = close + 1;
                continue;
            }
            out += c;
        } else if (c == '`') {
            // code marks are dropped
        } else if (c == '*' && i + 1 < line.size() && line[i + 1] == '*') {
            // Skips both stars of "**": one here and one by the ++i below.
            ++i;
        } else if (c == '*' || c == '_') {
            // A lone '*' or '_' survives only between two ASCII letters or digits, so "snake_case"
            // keeps its underscore while "_word_" loses both.
            if (i > 0 && i + 1 < line.size() && is_alnum_ascii(line[i - 1]) && is_alnum_ascii(line[i + 1]))
                out += c;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

// One heading, list item or paragraph; `gap` is true when a blank line came before it.
struct Block {
    NoteKind kind = NoteKind::text;
    std::string text;
    bool gap = false;
};

std::vector<Block> note_blocks(const std::string& body)
{
    std::vector<Block> blocks;
    // `open` means the last block may still take continuation lines; `gap` records a blank line
    // since the last block.
    bool open = false;
    bool gap = false;
    // Level of the heading whose section is skipped; deeper headings stay skipped, and one at the
    // same or a higher level ends the skip.
    int skip_level = 0;
    for (const std::string& line : split_lines(body)) {
        if (is_blank_line(line)) {
            open = false;
            gap = true;
            continue;
        }
        std::string stripped = line.substr(indent_of(line));
        if (int level = heading_level(stripped)) {
            if (skip_level > 0 && level > skip_level)
                continue;
            std::size_t title_start = stripped.find_first_not_of("# ");
            std::string title =
                sdlfe::lower_ascii(title_start == std::string::npos ? "" : stripped.substr(title_start));
            // E.g. "## Downloads" lower-cases to "downloads", which starts with "download", so
            // everything up to the next heading of level 1 or 2 is left out.
            if (title.rfind("download", 0) == 0 || title.rfind("before you install", 0) == 0) {
                skip_level = level;
            } else {
                // The heading keeps its '#' marks; note_lines removes them later.
                blocks.push_back({NoteKind::heading, stripped, true});
                skip_level = 0;
            }
            open = false;
            gap = false;
            continue;
        }
        if (skip_level > 0)
            continue;
        // A list item keeps its original indent for note_lines to see nesting; a following
        // non-list line joins the open block with one space, so block texts hold no line breaks.
        if (is_list_line(stripped))
            blocks.push_back({NoteKind::item, line, gap});
        else if (open)
            blocks.back().text += " " + stripped;
        else
            blocks.push_back({NoteKind::text, stripped, gap});
        open = true;
        gap = false;
    }
    return blocks;
}

} // namespace

std::vector<ReleaseNote> usable_releases(const std::vector<Release>& releases, const ReleasePredicate& predicate)
{
    std::vector<ReleaseNote> notes;
    // The views point at tags inside `releases`, which outlives this map.
    std::unordered_map<std::string_view, std::size_t> note_of_tag; // views into `releases`
    for (const Release& release : releases) {
        if (release.draft || release.prerelease || !predicate(release))
            continue;
        // The first copy of a tag fixes its place and body; a later copy only fills an empty body.
        auto [same, added] = note_of_tag.emplace(release.tag, notes.size());
        if (added)
            notes.push_back({release.tag, release.body});
        else if (notes[same->second].body.empty())
            notes[same->second].body = release.body;
    }
    // Each tag is read once: a comparison of two keys costs no more than the shorter one.
    std::vector<std::pair<VersionKey, std::size_t>> order;
    order.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        order.emplace_back(tag_key(notes[i].tag), i);
    // Descending by key puts the newest first; stable_sort keeps list order among equal keys.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return compare_keys(a.first, b.first) > 0; });
    std::vector<ReleaseNote> sorted;
    sorted.reserve(notes.size());
    for (const auto& [key, index] : order)
        sorted.push_back(std::move(notes[index]));
    return sorted;
}

std::vector<ReleaseNote> notes_between(const std::vector<ReleaseNote>& notes, const std::string& from,
                                       const std::string& to)
{
    std::vector<ReleaseNote> picked;
    const VersionKey from_key = tag_key(from);
    const VersionKey to_key = tag_key(to);
    // E.g. from "v1.0" to "v1.2" over notes v1.2, v1.1, v1.0 picks v1.2 and v1.1, not v1.0.
    if (!from.empty() && !to.empty() && compare_keys(to_key, from_key) > 0) {
        for (const ReleaseNote& note : notes) {
            VersionKey key = tag_key(note.tag);
            if (compare_keys(key, from_key) > 0 && compare_keys(key, to_key) <= 0)
                picked.push_back(note);
        }
        return picked;
    }
    // When the range case does not apply, such as from "v1.2" to "v1.0", only the first note whose
    // key equals `from`'s (or `to`'s when `from` is empty) is picked.
    const std::string& target = from.empty() ? to : from;
    if (target.empty())
        return picked;
    const VersionKey& target_key = from.empty() ? to_key : from_key;
    for (const ReleaseNote& note : notes) {
        if (compare_keys(tag_key(note.tag), target_key) == 0) {
            picked.push_back(note);
            break;
        }
    }
    return picked;
}

std::vector<NoteItem> notes_items(const std::string& body)
{
    std::vector<NoteItem> items;
    for (const Block& block : note_blocks(body)) {
        // Checksum and bug-report blocks are left out; headings are never dropped by this test.
        if (block.kind != NoteKind::heading &&
            (block.text.find("SHA256SUMS") != std::string::npos ||
             sdlfe::lower_ascii(block.text).find("**reporting a bug") != std::string::npos))
            continue;
        // A block's text holds no line break, so at most one display line comes back; a block that
        // is only marks, such as a bare "#", gives an empty line and is skipped.
        std::vector<std::string> lines = note_lines(block.text);
        if (lines.empty() || lines[0].empty())
            continue;
        // Adds a blank only after a non-heading, non-blank item, so none follows a heading and two
        // never stand together.
        if ((block.gap || block.kind == NoteKind::heading) && !items.empty() &&
            items.back().kind != NoteKind::heading && items.back().kind != NoteKind::blank)
            items.push_back({NoteKind::blank, ""});
        items.push_back({block.kind, lines[0]});
    }
    return items;
}

std::vector<std::string> note_lines(const std::string& text)
{
    std::vector<std::string> out;
    bool seen_text = false;
    bool last_blank = false;
    for (const std::string& line : split_lines(text)) {
        if (is_blank_line(line)) {
            // Leading blanks are dropped and a run of blanks becomes one; trailing ones go in the
            // loop below.
            if (seen_text && !last_blank)
                out.emplace_back();
            last_blank = true;
            continue;
        }
        seen_text = true;
        last_blank = false;
        std::size_t indent = indent_of(line);
        std::string shown = line.substr(indent);
        if (is_list_line(shown)) {
            // Nested items (indent of 2 or more) get four spaces before the bullet mark, which
            // replaces the "- " or "* ".
            shown = std::string(indent >= 2 ? "    " : "") + "\xe2\x80\xa2 " + shown.substr(2);
        } else if (shown[0] == '#') {
            // "## Title" becomes "Title"; a bare "#" becomes empty through the min against the
            // size.
            shown.erase(0, std::min(shown.size(), shown.find_first_not_of('#')));
            shown.erase(0, std::min(shown.size(), shown.find_first_not_of(' ')));
        }
        out.push_back(without_inline_marks(shown));
    }
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

std::string append_json_string(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // The unsigned copy is needed for the control-byte test, since char may be signed.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", u);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string releases_cache_text(const std::vector<ReleaseNote>& notes)
{
    // Gives "[\n{...},\n{...}\n]\n", and "[\n]\n" for no notes.
    std::string out = "[";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        out += "{\"tag_name\": " + append_json_string(notes[i].tag) +
               ", \"body\": " + append_json_string(notes[i].body) + "}";
    }
    out += "\n]\n";
    return out;
}

bool read_release_notes(const std::string& text, std::vector<ReleaseNote>* notes)
{
    std::vector<Release> releases;
    std::string error;
    if (!read_releases(text, &releases, &error))
        return false;
    // Cleared only after a successful read, so a failed read leaves `notes` as it was.
    notes->clear();
    for (const Release& release : releases)
        notes->push_back({release.tag, release.body});
    return true;
}

bool is_newer(const std::string& old_version, const std::string& new_version)
{
    return !old_version.empty() && !new_version.empty() && compare_tags(new_version, old_version) > 0;
}

} // namespace upgrades::update
