/*
 * Tests that turn release notes, an installed tag, a check verdict and an offered tag into the
 * screen's typed lines, and that log those lines to standard output.
 */
#include "screens/release_note_lines.h"

#include <gtest/gtest.h>

namespace {

using upgrades::update::ReleaseNote;

// Joins each line's kind and text with a bar, so a whole screen compares as one vector.
std::vector<std::string> texts(const std::vector<sdlfe::UiLine>& lines)
{
    std::vector<std::string> out;
    for (const sdlfe::UiLine& line : lines)
        out.push_back(line.kind + "|" + line.text);
    return out;
}

const std::vector<ReleaseNote> three = {{"v1.2", "- faster"}, {"v1.1", "- fixed"}, {"v1.0", "- first"}};

TEST(ReleaseNoteLines, between_installed_and_offered_newest_first)
{
    // In the update row, 1.2 and 1.1 show newest first with a blank between them, and the
    // installed 1.0 is left out. A tag matches with or without its leading v, and with nothing
    // installed only the newest note shows. With no notes, verdicts 0 and 1 ask for a connection,
    // while 2 and 4 say there are none yet.
    const struct {
        const char* label;
        std::vector<ReleaseNote> notes;
        std::string installed;
        int verdict;
        std::string offered;
        std::vector<std::string> lines;
    } rows[] = {
        {"update offered",
         three,
         "v1.0",
         3,
         "v1.2",
         {"version|VERSION 1.2", "item|\xE2\x80\xA2 faster", "blank|", "version|VERSION 1.1",
          "item|\xE2\x80\xA2 fixed"}},
        {"newest installed", three, "v1.2", 4, "v1.2", {"version|VERSION 1.2 (INSTALLED)", "item|\xE2\x80\xA2 faster"}},
        {"installed written another way", three, "1.1", 1, "", {"version|VERSION 1.1", "item|\xE2\x80\xA2 fixed"}},
        {"nothing installed", three, "", 0, "", {"version|VERSION 1.2", "item|\xE2\x80\xA2 faster"}},
        {"no notes, not checked", {}, "", 0, "", {"text|Notes need a connection."}},
        {"no notes, check failed", {}, "", 1, "", {"text|Notes need a connection."}},
        {"no notes, no release", {}, "", 2, "", {"text|No release notes yet."}},
        {"no notes, newest", {}, "v1.0", 4, "v1.0", {"text|No release notes yet."}},
        {"installed not among the notes", three, "v0.9", 1, "", {"text|No notes for version 0.9."}},
        {"empty body",
         {{"v2.0", ""}},
         "v2.0",
         4,
         "v2.0",
         {"version|VERSION 2.0 (INSTALLED)", "text|(No notes with this release.)"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(texts(sdlfe::release_note_lines(row.notes, row.installed, row.verdict, row.offered)), row.lines)
            << row.label;
}

TEST(ReleaseNoteLines, log_text_one_line_each)
{
    testing::internal::CaptureStdout();
    // Each line prints as one stdout line of prefix, kind and text, and the empty call adds
    // nothing.
    sdlfe::log_whats_new({{"VERSION 1.2", "version", 0}, {"faster", "item", 0}});
    sdlfe::log_whats_new({});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: whats new: version: VERSION 1.2\nfl3: launcher: whats new: item: faster\n");
}

} // namespace
