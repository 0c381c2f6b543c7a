/*
 * Checks the line shown for a found copy: only the exact versions "1.2" and "1.0" are named, "1.0
 * with 1.2 files" reads as partly patched, and any other text, even "1.2 " with a trailing blank,
 * "v1.2" or an empty string, gets the unknown-version wording. With Expansion::yes every row gives
 * the expansion's name and no version.
 */
#include <gtest/gtest.h>

#include <string>

#include "installed/found_copy_texts.h"

using sdlfe::Expansion;

TEST(FoundCopyTexts, name_the_copy_by_its_exact_version)
{
    struct Row {
        std::string version;
        std::string line;
    };
    const Row rows[] = {
        {"1.2", "Found Ferrolance 3 1.2 at F."},
        {"1.0", "Found Ferrolance 3 1.0 at F."},
        {"1.0 with 1.2 files", "Found Ferrolance 3 (partly patched to 1.2) at F."},
        {"1.2 ", "Found Ferrolance 3 (a version we don't know, perhaps modded) at F."},
        {"v1.2", "Found Ferrolance 3 (a version we don't know, perhaps modded) at F."},
        {"1.02", "Found Ferrolance 3 (a version we don't know, perhaps modded) at F."},
        {"unknown", "Found Ferrolance 3 (a version we don't know, perhaps modded) at F."},
        {"", "Found Ferrolance 3 (a version we don't know, perhaps modded) at F."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(sdlfe::found_copy_line(row.version, "F", Expansion::no), row.line);
        EXPECT_EQ(sdlfe::found_copy_line(row.version, "F", Expansion::yes), "Found Ferrolance 3: Jackal's Fen at F.");
    }
    // The plain form takes no version; an empty folder leaves "at ." in the line.
    EXPECT_EQ(sdlfe::found_copy_line_plain("", Expansion::no), "Found Ferrolance 3 at .");
    EXPECT_EQ(sdlfe::found_copy_line_plain("F", Expansion::yes), "Found Ferrolance 3: Jackal's Fen at F.");
}
