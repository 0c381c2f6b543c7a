/*
 * Tests the text-fitting helpers cut_to_width, wrap_lines and clamp_lines with measuring functions
 * passed in, then wrap_to_width and Text::fit against the launcher's real fonts. per_byte makes
 * widths easy to count by hand, while per_character together with valid_utf8 catches any cut, wrap
 * or clamp that leaves part of a multi-byte character behind. The font test needs the built assets
 * folder and a LauncherUi that has been set up before any Text measures.
 */
#include <gtest/gtest.h>

#include "launcher/text_fit.h"

namespace {

using sdlfe::clamp_lines;
using sdlfe::cut_to_width;
using sdlfe::wrap_lines;

// One pixel per byte, as the fitting's own examples measure.
int per_byte(const std::string& text) { return static_cast<int>(text.size()); }

// One pixel per character, so a cut that splits a character would show in the result's bytes.
int per_character(const std::string& text)
{
    // Counts every byte that is not a continuation byte, so each multi-byte character adds exactly
    // one.
    int count = 0;
    for (const char c : text)
        count += !sdlfe::is_continuation(static_cast<unsigned char>(c));
    return count;
}

bool valid_utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // more is how many continuation bytes the lead byte announces, for example 2 for a byte
        // from 0xE0 to 0xEF. 99 marks a byte that cannot lead, which is a continuation byte or
        // 0xC0 or 0xC1.
        const size_t more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 99;
        // For ASCII the test is i >= size, which is never true inside the loop. For a multi-byte
        // lead it demands that the last continuation lies inside the text: a two-byte lead at
        // index 4 of a 5-byte text gives 4 + 1 >= 5 and fails.
        if (more == 99 || i + more >= text.size() + (more == 0 ? 1 : 0))
            return false;
        for (size_t k = 1; k <= more; ++k)
            if (!sdlfe::is_continuation(static_cast<unsigned char>(text[i + k])))
                return false;
        i += more + 1;
    }
    return true;
}

TEST(CutToWidth, takes_bytes_from_the_middle)
{
    struct Row {
        const char* label;
        const char* text;
        size_t keep;
        int width;
        const char* expected;
    };
    // At width 8 the three dots leave 5 bytes. With keep 0, two fifths of them (2) go before the
    // dots and 3 after, giving ab...hij. With keep 3, the 3 kept bytes go first and the remaining
    // 2 come after. When keep covers the whole text, it comes back unchanged even though it is
    // wider than 8.
    const Row rows[] = {
        {"two fifths before, the rest after", "abcdefghij", 0, 8, "ab...hij"},
        {"nothing fits: only the dots", "abcdefghij", 0, 3, "..."},
        {"a kept start", "abcdefghij", 3, 8, "abc...ij"},
        {"nothing after the kept start", "abcdefghij", 10, 8, "abcdefghij"},
        {"fits whatever keep is", "abc", 5, 8, "abc"},
        {"fits exactly", "abcdefgh", 0, 8, "abcdefgh"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(cut_to_width(row.text, row.keep, row.width, per_byte), row.expected);
    }
}

TEST(CutToWidth, keeps_every_cut_on_a_character_boundary)
{
    // Folder names in other scripts: each character is two or three bytes.
    const std::string path = "C:\\Spiele\\\xC3\xA9t\xC3\xA9\\\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\"
                             "\xC3\xBC\xC3\xB6\xC3\xA4\xC3\x9F\\game";
    // Widths run from 3, where only the dots fit, to one below the full count, so every width
    // forces a cut.
    for (int width = 3; width < per_character(path); ++width) {
        for (size_t keep : {0u, 3u, 12u}) {
            const std::string cut = cut_to_width(path, keep, width, per_character);
            SCOPED_TRACE(cut);
            EXPECT_TRUE(valid_utf8(cut)) << "width " << width << " keep " << keep;
        }
    }
    // The kept start counts characters: three of them stay whole even when they are not ASCII.
    const std::string kept = cut_to_width("\xC3\xA9\xC3\xA9\xC3\xA9"
                                          "abcdefghij",
                                          3, 8, per_character);
    // keep counts characters, so 3 keeps the first six bytes, which are three two-byte characters.
    EXPECT_EQ(kept.substr(0, 6), "\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(valid_utf8(kept));
}

TEST(WrapLines, breaks_at_spaces_and_line_feeds)
{
    struct Row {
        const char* label;
        std::string text;
        int width;
        std::vector<std::string> expected;
    };
    // Runs of spaces collapse, and a feed at the end adds no line while a lone feed gives one
    // empty line. Empty text gives no lines, and a word wider than the width is split at the
    // width: 16 letters at width 6 give lines of 6, 6 and 4.
    const Row rows[] = {
        {"two lines", "the quick brown fox", 10, {"the quick", "brown fox"}},
        {"runs of spaces vanish", "  the  quick  ", 10, {"the quick"}},
        {"an empty line between feeds", "a\n\nb", 10, {"a", "", "b"}},
        {"a feed at the end", "a\n", 10, {"a"}},
        {"nothing", "", 10, {}},
        {"a lone feed", "\n", 10, {""}},
        {"a long word is broken", "abcdefghijklmnop", 6, {"abcdef", "ghijkl", "mnop"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(wrap_lines(row.text, row.width, per_byte), row.expected);
    }
}

TEST(WrapLines, never_splits_a_character)
{
    const std::string word = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // five two-byte characters
    // At width 3, one two-byte character measures 2 and two measure 4, so each line holds one
    // character, giving five lines.
    const auto lines = wrap_lines(word, 3, per_byte);
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines)
        EXPECT_EQ(line, "\xC3\xA9");
}

TEST(ClampLines, ends_with_an_ellipsis_at_a_word)
{
    bool cut = false;
    // Two lines at width 10: the second line ends at "brown" because "brown fox" plus the
    // three-byte ellipsis would measure 12. A limit of 0 lines returns the text whole and sets cut
    // to false.
    EXPECT_EQ(clamp_lines("the quick brown fox jumps over the lazy dog", 2, 10, per_byte, &cut),
              "the quick brown\xE2\x80\xA6");
    EXPECT_TRUE(cut);
    EXPECT_EQ(clamp_lines("the quick brown fox jumps over the lazy dog", 0, 10, per_byte, &cut),
              "the quick brown fox jumps over the lazy dog");
    EXPECT_FALSE(cut);
    // A null pointer for cut is accepted.
    EXPECT_EQ(clamp_lines("one two three, four five six seven", 2, 12, per_byte, nullptr), "one two three\xE2\x80\xA6");
    EXPECT_EQ(clamp_lines("short", 1, 12, per_byte, &cut), "short");
    EXPECT_FALSE(cut);
}

TEST(ClampLines, never_ends_inside_a_character)
{
    const std::string text =
        "\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9"
        "\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9";
    // Every width from 6 to 29 is tried with one line, so the ellipsis lands after many different
    // byte positions.
    for (int width = 6; width < 30; ++width)
        EXPECT_TRUE(valid_utf8(clamp_lines(text, 1, width, per_byte, nullptr))) << width;
}

} // namespace

#include "launcher/launcher_ui.h"
#include "launcher/ui_text.h"

namespace {

TEST(WrapToWidth, never_breaks_a_word_and_measures_in_its_family)
{
    const std::string assets = FL3_BUILD_DIR "/assets/launcher";
    sdlfe::LauncherUi ui;
    ASSERT_TRUE(ui.set_up(assets, assets + "/font.ttf", assets + "/font_body.ttf"));
    const sdlfe::Text title{&ui, false};
    const sdlfe::Text body{&ui, true};
    // six is the width of six title letters at size 14. The 16-letter word is wider than that yet
    // stays whole on its own line, unlike in wrap_lines.
    const int six = title.width("abcdef", 14);
    EXPECT_EQ(sdlfe::wrap_to_width(title, "abcdefghijklmnop xy", 14, six),
              (std::vector<std::string>{"abcdefghijklmnop", "xy"}));
    EXPECT_EQ(sdlfe::wrap_to_width(title, "ab cd\n\nef", 14, six), (std::vector<std::string>{"ab cd", "", "ef"}));
    // The bold title face is wider than the body face: the same width holds more body text.
    const std::string words = "Ready, official data 1.0 with 1.2 files, program v2.4.0";
    // At the same width of 150, the title face needs at least as many lines as the body face.
    EXPECT_GE(sdlfe::wrap_to_width(title, words, 12, 150).size(), sdlfe::wrap_to_width(body, words, 12, 150).size());

    // With keep 3, the first three characters stay, dots mark the cut, and the result still
    // measures no more than 150.
    const std::string cut = body.fit("C:\\Users\\pilot\\AppData\\Local\\Ironmark\\games\\jf", 12, 150, 3);
    EXPECT_EQ(cut.substr(0, 3), "C:\\");
    EXPECT_NE(cut.find("..."), std::string::npos);
    EXPECT_LE(body.width(cut, 12), 150);
    // A default Text has no UI, so fit returns the text unchanged even at width 1.
    EXPECT_EQ(sdlfe::Text{}.fit("anything", 12, 1, 0), "anything"); // no UI: every text fits
}

} // namespace
