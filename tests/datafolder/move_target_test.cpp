/*
 * Checks two path helpers against a temporary folder tree. move_target keeps the picked folder
 * when it is missing, is the usual folder, is empty, or already holds the marker file; any other
 * folder or file with contents gets a "Ferrolance 3 Data" folder inside it. same_folder compares
 * paths both as written and through links.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datafolder/move_target.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::TempDir;
using fl3test::write_file;

TEST(MoveTarget, takes_the_picked_folder_only_when_it_can_hold_the_data_itself)
{
    struct Row {
        const char* label;
        const char* picked;
        bool inside; // the target is "Ferrolance 3 Data" inside the picked folder
    };
    const Row rows[] = {
        {"missing", "nothing-here", false},       {"the usual folder", "usual", false},
        {"an empty folder", "empty", false},      {"an empty file", "empty-file", false},
        {"a data folder already", "data", false}, {"a folder with other files", "full", true},
        {"a file with bytes", "full-file", true},
    };
    TempDir dir;
    write_file(dir / "usual/fl3.cfg", "a=b\n");
    fs::create_directories(dir / "empty");
    write_file(dir / "empty-file", "");
    // The marker file alone makes "data" count as a data folder, so it is taken as picked.
    write_file(dir / "data/fl3-data-folder.txt", "marker\n");
    write_file(dir / "full/other.txt", "other");
    write_file(dir / "full-file", "bytes");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string picked = (dir / row.picked).string();
        const std::string target =
            qxkit::data_folder::move_target(picked, (dir / "usual").string(), "Ferrolance 3 Data");
        // For "full", which holds other.txt, the expected target is picked + "/Ferrolance 3 Data".
        EXPECT_EQ(target, row.inside ? picked + "/Ferrolance 3 Data" : picked);
    }
}

TEST(MoveTarget, same_folder_by_text_or_by_identity)
{
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directory_symlink(dir / "a", dir / "link");
    EXPECT_TRUE(qxkit::data_folder::same_folder((dir / "a/").string(), (dir / "a").string()));
    EXPECT_TRUE(qxkit::data_folder::same_folder((dir / "link").string(), (dir / "a").string()));
    // Neither path exists, yet ".." is folded by text, so x/../y equals y.
    EXPECT_TRUE(qxkit::data_folder::same_folder("/no/such/x/../y", "/no/such/y"));
    // Names differing only in case count as different folders here.
    EXPECT_FALSE(qxkit::data_folder::same_folder("/no/such/A", "/no/such/a"));
    EXPECT_FALSE(qxkit::data_folder::same_folder((dir / "a").string(), (dir / "b").string()));
}
