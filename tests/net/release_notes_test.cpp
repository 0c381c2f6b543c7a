/*
 * Tests the release-notes helpers. usable_releases turns a raw release list into ReleaseNote
 * entries with one entry per tag, newest first. notes_between picks the notes inside a version
 * range. notes_items and note_lines turn a Markdown body into display items or plain lines.
 * releases_cache_text and read_release_notes write and read a JSON cache, and is_newer compares
 * two version tags. Each test builds small inputs by hand and compares exact outputs, so any
 * change to wording, order or spacing in those helpers shows up here.
 */
#include <gtest/gtest.h>

#include "net/release_notes.h"

using namespace upgrades::update;

namespace {

// Builds a Release with only the fields the notes code reads. draft and prerelease default to
// false, so most rows stay short.
Release release(const std::string& tag, const std::string& body, bool draft = false, bool prerelease = false)
{
    Release r;
    r.tag = tag;
    r.body = body;
    r.draft = draft;
    r.prerelease = prerelease;
    return r;
}

// Reduces notes to their tags, so a whole expected ordering can be checked in one EXPECT_EQ.
std::vector<std::string> tags_of(const std::vector<ReleaseNote>& notes)
{
    std::vector<std::string> tags;
    for (const ReleaseNote& note : notes)
        tags.push_back(note.tag);
    return tags;
}

// The prefix notes_items puts before each list item's text. The expected item texts below are
// built from it.
const std::string bullet = "\xe2\x80\xa2 ";

} // namespace

TEST(ReleaseNotes, usable_releases_one_per_tag_newest_first)
{
    const std::vector<Release> releases = {
        release("v1.2.0", ""),
        release("v1.9.0", "nine"),
        release("v1.2.0", "second body"),
        release("v1.10.0", "ten"),
        release("v2.0.0", "draft", true),
        release("v3.0.0", "pre", false, true),
        release("v1.2", "equal version"),
        release("skip-v5.0.0", "not ours"),
    };
    // This filter keeps only tags that start with 'v', so it drops "skip-v5.0.0". The draft v2.0.0
    // and prerelease v3.0.0 also start with 'v' yet are missing from the result, so
    // usable_releases drops those itself. The expected order puts v1.10.0 before v1.9.0, so
    // versions are compared by number rather than as text. v1.2.0 and v1.2 stay as two separate
    // entries.
    auto ours = [](const Release& r) { return r.tag[0] == 'v'; };
    std::vector<ReleaseNote> notes = usable_releases(releases, ours);
    EXPECT_EQ(tags_of(notes), (std::vector<std::string>{"v1.10.0", "v1.9.0", "v1.2.0", "v1.2"}));
    // The first v1.2.0 copy has an empty body, so the body of the later duplicate is used.
    EXPECT_EQ(notes[2].body, "second body") << "a later copy fills an empty body";
}

TEST(ReleaseNotes, notes_between_two_versions)
{
    // Notes are listed newest first, the order usable_releases returns.
    std::vector<ReleaseNote> notes = {{"v1.3.0", "c"}, {"v1.2.0", "b"}, {"v1.1.0", "a"}, {"v1.0.0", "z"}};
    struct Row {
        const char* from;
        const char* to;
        std::vector<std::string> tags;
    };
    // From 1.0.0 to 1.2.0 yields v1.2.0 and v1.1.0, so from is left out and to is kept. A leading
    // 'v' on either bound is optional. An empty from, an equal from, or a from newer than to each
    // yield just v1.2.0 in these rows. A to that is absent or empty yields nothing.
    const Row rows[] = {
        {"1.0.0", "1.2.0", {"v1.2.0", "v1.1.0"}},
        {"v1.2.0", "v1.2.0", {"v1.2.0"}},
        {"", "1.2.0", {"v1.2.0"}},
        {"1.2.0", "1.0.0", {"v1.2.0"}},
        {"1.3.0", "1.4.0", {}},
        {"", "", {}},
        {"0.5.0", "", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(tags_of(notes_between(notes, row.from, row.to)), row.tags) << row.from << " to " << row.to;
}

TEST(ReleaseNotes, markdown_body_as_display_items)
{
    using K = NoteKind;
    struct Row {
        const char* label;
        std::string body;
        std::vector<NoteItem> items;
    };
    // In "sections", the Download heading and its ### Mirror subsection are skipped up to the next
    // ## heading. A blank item appears before Notes even though the body has no empty line there.
    // Other rows show these rules. Two leading spaces become four before the bullet, and one
    // becomes none. Links keep only their text, while backticks and paired asterisks are dropped.
    // An underscore inside a word and a lone asterisk between digits stay. A bare "##" ends a skip
    // but "###" does not. A list item and a bug-report line are dropped while the SHA256SUMS
    // heading stays.
    const Row rows[] = {
        {"sections",
         "## Changes\n- one\n- two\n\nMore text\n## Download\nget it here\n### Mirror\nor here\n## Notes\nlast line\n",
         {{K::heading, "Changes"},
          {K::item, bullet + "one"},
          {K::item, bullet + "two"},
          {K::blank, ""},
          {K::text, "More text"},
          {K::blank, ""},
          {K::heading, "Notes"},
          {K::text, "last line"}}},
        {"paragraph joined", "one\r\ntwo\nthree", {{K::text, "one two three"}}},
        {"continuation of an item", "- item\nmore", {{K::item, bullet + "item more"}}},
        {"indented items",
         "  - deep\n - shallow",
         {{K::item, "    " + bullet + "deep"}, {K::item, bullet + "shallow"}}},
        {"inline marks",
         "See [the page](https://x.example.org/a) for `code` and **bold** in snake_case, 2*3 *it*",
         {{K::text, "See the page for code and bold in snake_case, 2*3 it"}}},
        {"bracket without link", "[not a link] a](b", {{K::text, "[not a link] a](b"}}},
        {"hash line alone ends a skip", "## Download\nx\n##\nback", {{K::text, "back"}}},
        {"deeper hash line does not end a skip", "## Before you install\nx\n###\nhidden", {}},
        {"seven hashes", "####### word", {{K::text, "word"}}},
        {"only hashes", "##########", {}},
        {"checksums and bug reports left out",
         "# SHA256SUMS\n- check SHA256SUMS\n\n**Reporting a bug**: here\n\nkept",
         {{K::heading, "SHA256SUMS"}, {K::text, "kept"}}},
        {"no leading or double blanks",
         "\n\n\n- a\n\n\n\n- b\n\n",
         {{K::item, bullet + "a"}, {K::blank, ""}, {K::item, bullet + "b"}}},
        {"heading without space is text", "#tag", {{K::text, "tag"}}},
        {"empty", "", {}},
    };
    for (const Row& row : rows) {
        std::vector<NoteItem> items = notes_items(row.body);
        // A size mismatch ends the whole test, which keeps the index loop below in bounds but
        // leaves later rows unchecked.
        ASSERT_EQ(items.size(), row.items.size()) << row.label;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].kind, row.items[i].kind) << row.label << " item " << i;
            EXPECT_EQ(items[i].text, row.items[i].text) << row.label << " item " << i;
        }
    }
}

TEST(ReleaseNotes, note_lines_keep_single_blanks)
{
    // Leading and trailing empty lines are dropped, and a run of empty lines in the middle
    // collapses to one empty string.
    EXPECT_EQ(note_lines("\n\na\n\n\nb\n\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(ReleaseNotes, cache_text_round_trip)
{
    EXPECT_EQ(append_json_string("q\"b\\t\tf\fe\xc3\xa9"), "\"q\\\"b\\\\t\\tf\\u000ce\xc3\xa9\"");
    EXPECT_EQ(releases_cache_text({}), "[\n]\n");
    // The first body holds CR LF, a quote and two control bytes, so the round trip covers
    // escaping. The second note has an empty body.
    std::vector<ReleaseNote> notes = {{"v1.0.0", "line\r\n\"quoted\"\x01\x7f"}, {"jf-v2.0.0", ""}};
    std::string text = releases_cache_text(notes);
    // Pins the layout: "[" on its own line, then each note as one object whose first member is
    // tag_name.
    EXPECT_EQ(text.substr(0, 28), "[\n{\"tag_name\": \"v1.0.0\", \"bo");
    // back starts with an unrelated entry, so a successful read is shown to replace the contents
    // rather than append to them.
    std::vector<ReleaseNote> back = {{"old", "kept"}};
    ASSERT_TRUE(read_release_notes(text, &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tag, notes[0].tag);
    EXPECT_EQ(back[0].body, notes[0].body);
    EXPECT_EQ(back[1].tag, notes[1].tag);

    std::vector<ReleaseNote> untouched = {{"old", "kept"}};
    // A text that fails to parse leaves the output vector exactly as it was.
    EXPECT_FALSE(read_release_notes("{", &untouched));
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched[0].tag, "old");
}

TEST(ReleaseNotes, is_newer)
{
    // "1.2" and "1.2.0" count as the same version, a 'v' prefix is accepted, and an empty side on
    // either end gives false.
    EXPECT_FALSE(is_newer("1.2", "1.2.0"));
    EXPECT_TRUE(is_newer("1.2", "v1.3"));
    EXPECT_FALSE(is_newer("", "1.3"));
    EXPECT_FALSE(is_newer("1.3", ""));
    EXPECT_FALSE(is_newer("1.3", "1.2"));
}
