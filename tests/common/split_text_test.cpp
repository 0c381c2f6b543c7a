/*
 * Checks two text splitters. split_at keeps empty pieces, so n separators always give n + 1
 * pieces, and empty text gives one empty piece. text_lines splits at each newline and removes only
 * one carriage return at the very end of each line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/split_text.h"

namespace {

using Pieces = std::vector<std::string_view>;

TEST(SplitText, every_piece_between_separators_empty_ones_included)
{
    struct Row {
        std::string_view text;
        Pieces pieces;
    };
    const Row rows[] = {
        {"", {""}},           {"a", {"a"}}, {"a/b", {"a", "b"}}, {"/a/", {"", "a", ""}}, {"a//b", {"a", "", "b"}},
        {"//", {"", "", ""}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::split_at(row.text, '/'), row.pieces) << row.text;
}

TEST(SplitText, lines_lose_only_the_carriage_return_at_their_end)
{
    struct Row {
        std::string_view text;
        Pieces lines;
    };
    // A final newline yields a trailing empty line. A carriage return in the middle of a line
    // stays, and of two before a newline only one goes.
    const Row rows[] = {
        {"a\r\nb\n", {"a", "b", ""}}, {"a\r\r\n", {"a\r", ""}},     {"\r", {""}},
        {"a\rb", {"a\rb"}},           {"a\n\r\nb", {"a", "", "b"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::text_lines(row.text), row.lines) << row.text;
}

} // namespace
