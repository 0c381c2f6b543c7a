/*
 * Tests path helpers. clean_relative_path puts a relative path in its one accepted form or refuses
 * it with an empty string. is_inside decides whether one folder lies strictly within another after
 * following links. leave_out_matches applies name and digest rules. game_folder_above looks
 * upwards for a game record, and own_program_path names the running binary.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/folder_paths.h"
#include "kit/relative_path.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using qxkit::LeaveOut;

TEST(RelativePath, has_one_clean_form)
{
    struct Row {
        std::string input;
        std::string clean;
    };
    // Backslashes become slashes, and "." parts, doubled slashes and a trailing slash are dropped.
    // Absolute paths, drive or other colons, control bytes and any ".." part are refused. "..." is
    // a plain name, and UTF-8 bytes are kept.
    const Row rows[] = {
        {"a\\b", "a/b"}, {"./a//b/", "a/b"},
        {"", ""},        {"/a", ""},
        {"\\a", ""},     {"D:/x", ""},
        {"a:b", ""},     {"a\tb", ""},
        {"a\x7f", ""},   {"a/../b", ""},
        {"..", ""},      {"...", "..."},
        {"./.", ""},     {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a/b", "a/b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(qxkit::clean_relative_path(row.input), row.clean);
    }
    EXPECT_TRUE(qxkit::is_clean_relative_path("a/b"));
    // is_clean_relative_path accepts only text already in the form that clean_relative_path would
    // give.
    for (const char* text : {"a/b/", "a\\b", "", "a//b", "./a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(qxkit::is_clean_relative_path(text));
    }
}

TEST(RelativePath, tells_whether_a_folder_lies_inside_another)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "games/fl3");
    fs::create_directories(dir / "games2");
    fs::create_directories(dir / "elsewhere/deep");
    fs::create_directory_symlink(dir / "elsewhere", dir / "games/link");
    const std::string games = dir.str() + "/games";
    struct Row {
        const char* label;
        std::string outer;
        std::string inner;
        bool inside;
    };
    // Containment is strict, so a folder is not inside itself. Paths not yet made still count.
    // Comparison goes by whole path parts, so games2 is not inside games. Links are followed, so
    // games/link/deep really lies under elsewhere.
    const Row rows[] = {
        {"a folder and itself", games, games, false},
        {"itself with a trailing slash", games, games + "/", false},
        {"one level below", games, games + "/fl3", true},
        {"not yet made below", games, games + "/new/deeper", true},
        {"a sibling with a longer name", games, dir.str() + "/games2", false},
        {"the parent", games + "/fl3", games, false},
        {"a link below that points elsewhere", games, games + "/link/deep", false},
        {"through the link's target", dir.str() + "/elsewhere", games + "/link/deep", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(qxkit::is_inside(row.outer, row.inner), row.inside);
    }
}

TEST(RelativePath, leave_out_rules_match_names_and_digests)
{
    int digests = 0;
    // Builds a digest function that counts its calls, so the tests can see whether and how often
    // file content is read.
    auto digest_of = [&](std::string value) {
        return [&digests, value] {
            ++digests;
            return value;
        };
    };
    const std::vector<LeaveOut> staging = {{".rebuild-staging", ""}};
    // A name rule matches the whole name without regard to case, never a mere suffix.
    EXPECT_TRUE(qxkit::leave_out_matches(staging, ".REBUILD-Staging", {}));
    EXPECT_FALSE(qxkit::leave_out_matches(staging, "x.rebuild-staging", {}));
    EXPECT_FALSE(qxkit::leave_out_matches({}, ".rebuild-staging", {}));
    // A rule with an empty name never matches, not even an empty name.
    EXPECT_FALSE(qxkit::leave_out_matches({{"", ""}}, "", {}));

    const std::string sum = "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789";
    const std::vector<LeaveOut> by_content = {{"portable.txt", "0000"}, {"portable.txt", sum}};
    const std::string same_sum_other_case = "abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789";
    // Both the name and the digest match without regard to case. The digest is fetched once even
    // though two rules name the file.
    EXPECT_TRUE(qxkit::leave_out_matches(by_content, "Portable.txt", digest_of(same_sum_other_case)));
    EXPECT_EQ(digests, 1) << "one digest serves every rule";
    // An empty digest, as for a file that cannot be read, matches no digest rule.
    EXPECT_FALSE(qxkit::leave_out_matches(by_content, "portable.txt", digest_of("")))
        << "a file that cannot be read stays in the walk";
    digests = 0;
    // Names are checked first, so the digest is never fetched when no rule names the file.
    EXPECT_FALSE(qxkit::leave_out_matches(by_content, "other.txt", digest_of(sum)));
    EXPECT_EQ(digests, 0) << "no file content is read for other names";
    // With no digest function given, rules that need a digest cannot match.
    EXPECT_FALSE(qxkit::leave_out_matches(by_content, "portable.txt", {}));
}

TEST(FolderPaths, finds_the_game_folder_above_a_path)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "game/rebuild-game.txt", "key=fl3\n");
    fs::create_directories(dir / "game/a/b/c/d/e/f/g/h/i");
    fl3test::write_file(dir / "game/Ferro3.exe", "x");
    fs::create_directories(dir / "other/rebuild-game.txt");
    fs::create_directories(dir / "other/sub");
    const fs::path record = dir / "game/rebuild-game.txt";
    struct Row {
        const char* label;
        std::string path;
        fs::path found;
    };
    // The search starts at the parent of the given path and climbs at most eight folders. h, eight
    // levels below game, still reaches the record, while i, nine levels below, does not. The
    // record must be a regular file, and the root has no parent to search.
    const Row rows[] = {
        {"a program in the folder", dir.str() + "/game/Ferro3.exe", record},
        {"the folder itself is not looked at", dir.str() + "/game", {}},
        {"the folder with a trailing slash", dir.str() + "/game/", {}},
        {"eight folders below", dir.str() + "/game/a/b/c/d/e/f/g/h", record},
        {"nine folders below", dir.str() + "/game/a/b/c/d/e/f/g/h/i", {}},
        {"a folder of the record's name", dir.str() + "/other/sub", {}},
        {"the root", "/", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(qxkit::game_folder_above(row.path), row.found);
        // in_game_folder agrees with whether game_folder_above found anything.
        EXPECT_EQ(qxkit::in_game_folder(row.path), !row.found.empty());
    }
}

TEST(FolderPaths, names_this_program)
{
    // The path must name the test binary itself as a regular file.
    std::string own = qxkit::own_program_path();
    EXPECT_EQ(fs::path(own).filename(), "fl3tests");
    EXPECT_TRUE(fs::is_regular_file(own));
}
